-- The layout version of the master database. A data folder holding an older
-- master database is brought up to this layout at start; one holding a newer
-- layout belongs to a newer program and is left alone. Raise it whenever a
-- table or column is added.
PRAGMA user_version = 1;

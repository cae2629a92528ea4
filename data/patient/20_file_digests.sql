-- Digest of every data file a download stored: the file's name (without its
-- folder), its SHA-256 in hexadecimal and when it was stored. Databases that
-- arrive without the table get it on first opening; sessions stored before it
-- existed have no row and read as not recorded.
CREATE TABLE tFileDigest (
  ID         INTEGER PRIMARY KEY AUTOINCREMENT,
  FileName   TEXT COLLATE NOCASE,
  Sha256     TEXT COLLATE NOCASE,
  StoredTime DATETIME
);
CREATE INDEX tFileDigest_FileName ON tFileDigest (FileName);

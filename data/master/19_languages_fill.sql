-- Runs after every Languages file (10_ to 18_): language code 2 is not
-- offered; its column shows the program's own texts.
UPDATE Languages SET Language2 = ReferenceLanguage WHERE Language2 IS NULL;

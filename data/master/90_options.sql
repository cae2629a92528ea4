-- Options. A new installation starts with English texts (language code 3;
-- 1 is Simplified Chinese).
INSERT INTO sysOption (optName, value) VALUES ('Language', '3');

-- The compliance rule most payers apply: at least 4 hours of use on at least
-- 70 % of the nights of some 30 consecutive nights, within the first 90 days
-- from the first night. Hours and share may carry decimals; the two day
-- counts are whole numbers.
INSERT INTO sysOption (optName, value) VALUES ('ComplianceHours', '4');
INSERT INTO sysOption (optName, value) VALUES ('ComplianceShare', '70');
INSERT INTO sysOption (optName, value) VALUES ('ComplianceWindow', '30');
INSERT INTO sysOption (optName, value) VALUES ('ComplianceWithin', '90');

-- Reports and exports the user writes are readable only by the user ('0');
-- '1' lets the other users of the computer read them.
INSERT INTO sysOption (optName, value) VALUES ('SharedExports', '0');

-- The column list's chart legends: the second line of each chart's name
-- (its unit) and the event chart's name.
INSERT INTO Languages (FormName, ReferenceLanguage, SimplifiedChinese, English) VALUES
  ('frmTableColumnList', 'Events', '事件', 'Events'),
  ('frmTableColumnList', '(cmH2O)', '(cmH2O)', '(cmH2O)'),
  ('frmTableColumnList', '(l/min)', '(L/min)', '(l/min)'),
  ('frmTableColumnList', '(/h)', '(次/小时)', '(/h)'),
  ('frmTableColumnList', '(hour of day)', '(时刻)', '(hour of day)');

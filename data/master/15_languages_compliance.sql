-- Texts of the compliance figures and the data provenance.
INSERT INTO Languages (FormName, ReferenceLanguage, SimplifiedChinese, English) VALUES
  ('Users', 'not recorded', '未记录', 'not recorded');

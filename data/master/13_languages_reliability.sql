-- Messages of the patient import when one of its steps fails and is undone.
INSERT INTO Languages (FormName, ReferenceLanguage, SimplifiedChinese, English) VALUES
  ('MessageBox', 'The patient could not be added to the patient index; nothing was imported.',
   '无法将病人加入病人索引，未导入任何数据。',
   'The patient could not be added to the patient index; nothing was imported.'),
  ('MessageBox', 'The patient data file could not be changed; nothing was imported.',
   '无法修改病人数据文件，未导入任何数据。',
   'The patient data file could not be changed; nothing was imported.'),
  ('MessageBox', 'The patient data file could not be renamed; nothing was imported.',
   '无法重命名病人数据文件，未导入任何数据。',
   'The patient data file could not be renamed; nothing was imported.');

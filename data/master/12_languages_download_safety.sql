-- Texts of a download that stops because the patient's store cannot take its
-- data: a full disk, a full temporary folder, a database that another program
-- holds, that cannot be written, or that is damaged. Each names its file or
-- folder in its first %s; the second %s, where there is one, is the reason.
INSERT INTO Languages (FormName, ReferenceLanguage, SimplifiedChinese, English) VALUES
  ('MessageBox', 'The disk is full: the data file %s could not be written.',
   '磁盘已满：无法写入数据文件 %s。', 'The disk is full: the data file %s could not be written.'),
  ('MessageBox', 'The disk is full: nothing can be written to the patient folder %s.',
   '磁盘已满：无法向病人文件夹 %s 写入任何内容。', 'The disk is full: nothing can be written to the patient folder %s.'),
  ('MessageBox', 'Nothing can be written to the patient folder %s: %s.',
   '无法向病人文件夹 %s 写入任何内容：%s。', 'Nothing can be written to the patient folder %s: %s.'),
  ('MessageBox', 'The temporary folder %s is full: the data read from the ventilator cannot be kept.',
   '临时文件夹 %s 已满：无法保存从呼吸机读取的数据。',
   'The temporary folder %s is full: the data read from the ventilator cannot be kept.'),
  ('MessageBox', 'The data read from the ventilator cannot be kept in the temporary folder %s: %s.',
   '无法在临时文件夹 %s 中保存从呼吸机读取的数据：%s。',
   'The data read from the ventilator cannot be kept in the temporary folder %s: %s.'),
  ('MessageBox', 'The database %s is in use by another program.',
   '数据库 %s 正被其他程序使用。', 'The database %s is in use by another program.'),
  ('MessageBox', 'The disk is full: the database %s cannot be written.',
   '磁盘已满：无法写入数据库 %s。', 'The disk is full: the database %s cannot be written.'),
  ('MessageBox', 'The database %s cannot be written: the file or its folder is read-only.',
   '无法写入数据库 %s：该文件或其文件夹为只读。',
   'The database %s cannot be written: the file or its folder is read-only.'),
  ('MessageBox', 'The database %s is damaged and cannot be read.',
   '数据库 %s 已损坏，无法读取。', 'The database %s is damaged and cannot be read.'),
  ('MessageBox', 'The database %s does not exist.',
   '数据库 %s 不存在。', 'The database %s does not exist.'),
  ('MessageBox', 'The disk reported a read or write error on the database %s.',
   '磁盘报告数据库 %s 读写错误。', 'The disk reported a read or write error on the database %s.'),
  ('MessageBox', 'The database %s refused the change; the log file holds the details.',
   '数据库 %s 拒绝了修改，详情见日志文件。', 'The database %s refused the change; the log file holds the details.'),
  ('MessageBox', 'The patient''s details could not be read from the database %s.',
   '无法从数据库 %s 读取病人资料。', 'The patient''s details could not be read from the database %s.');

-- Texts of the help window, the patient questions and the download feedback.
INSERT INTO Languages (FormName, ReferenceLanguage, SimplifiedChinese, English) VALUES
  ('MessageBox', 'Delete patient %s, %s?' || char(10) || 'The patient''s folder stays on the disk:' || char(10) || '%s',
   '删除病人 %s, %s?' || char(10) || '病人的文件夹仍保留在磁盘上:' || char(10) || '%s',
   'Delete patient %s, %s?' || char(10) || 'The patient''s folder stays on the disk:' || char(10) || '%s');
INSERT INTO Languages (FormName, ReferenceLanguage, SimplifiedChinese, English) VALUES
  ('MessageBox', 'Forced overlay data: the chosen sessions already stored are downloaded again and replace the stored ones. Continue?',
   '强制覆盖数据: 已保存的所选记录将重新下载并替换原有记录。是否继续?',
   'Overwrite existing data: the chosen sessions that are already stored are downloaded again and replace the stored ones. Continue?');
INSERT INTO Languages (FormName, ReferenceLanguage, SimplifiedChinese, English) VALUES
  ('frmMain', '&Close', '关闭(&C)', '&Close');
INSERT INTO Languages (FormName, ReferenceLanguage, SimplifiedChinese, English) VALUES
  ('MessageBox', '%s sessions stored', '已保存 %s 条记录', '%s sessions stored'),
  ('MessageBox', '%s sessions stored, %s already present and kept', '已保存 %s 条记录, %s 条已存在并保留', '%s sessions stored, %s already present and kept'),
  ('MessageBox', '%s sessions stored, %s already present and overwritten', '已保存 %s 条记录, %s 条已存在并被覆盖', '%s sessions stored, %s already present and overwritten'),
  ('frmDownData', 'Session %d of %d', '第 %d 条, 共 %d 条', 'Session %d of %d');
INSERT INTO Languages (FormName, ReferenceLanguage, SimplifiedChinese, English) VALUES
  ('MessageBox', 'A patient with this name and birthday already exists (ID %s). Create another?',
   '已有同名且出生日期相同的病人 (ID %s)。是否再建一个?',
   'A patient with this name and birthday already exists (ID %s). Create another?');

-- Texts of keeping patient data private to the user who runs the program.
INSERT INTO Languages (FormName, ReferenceLanguage, SimplifiedChinese, English) VALUES
  ('frmOptSystem', 'Files', '文件', 'Files'),
  ('frmOptSystem', 'Files I export can be read by other users of this computer',
   '我导出的文件可由本计算机的其他用户读取',
   'Files I export can be read by other users of this computer'),
  ('MessageBox', 'Other users of this computer can read the patient data in %s: it belongs to another user or its permissions cannot be changed. Ask the computer''s administrator to make it readable only by you.',
   '本计算机的其他用户可以读取 %s 中的病人数据：它属于其他用户，或其权限无法更改。请联系计算机管理员，使其仅能由您读取。',
   'Other users of this computer can read the patient data in %s: it belongs to another user or its permissions cannot be changed. Ask the computer''s administrator to make it readable only by you.');

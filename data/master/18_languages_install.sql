-- Texts of running on a clinic's desktop: a ventilator the user may not open.
INSERT INTO Languages (FormName, ReferenceLanguage, SimplifiedChinese, English) VALUES
  ('MessageBox', 'The ventilator was found but cannot be opened: this user has no permission to use it. Install the program''s package (it adds the device rule 70-somnexa.rules), then unplug the ventilator and plug it in again.',
   '已找到呼吸机，但无法打开：当前用户没有使用该设备的权限。请安装本程序的安装包（其中包含设备规则 70-somnexa.rules），然后拔下呼吸机再重新插上。',
   'The ventilator was found but cannot be opened: this user has no permission to use it. Install the program''s package (it adds the device rule 70-somnexa.rules), then unplug the ventilator and plug it in again.');

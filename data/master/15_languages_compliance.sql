-- Texts of the compliance figures and the data provenance.
INSERT INTO Languages (FormName, ReferenceLanguage, SimplifiedChinese, English) VALUES
  ('Users', 'not recorded', '未记录', 'not recorded');

-- The printed compliance report and the compliance page of the analysis window.
INSERT INTO Languages (FormName, ReferenceLanguage, SimplifiedChinese, English) VALUES
  ('frmCompliance', 'Compliance report', '依从性报告', 'Compliance report'),
  ('frmCompliance', 'Patient information', '病人信息', 'Patient information'),
  ('frmCompliance', 'PatientID', '病人编号', 'Patient ID'),
  ('frmCompliance', 'PatientName', '病人姓名', 'Patient name'),
  ('frmCompliance', 'Sex', '性别', 'Sex'),
  ('frmCompliance', 'Birthday', '出生日期', 'Date of birth'),
  ('frmCompliance', 'Compliance rule', '依从性标准', 'Compliance rule'),
  ('frmCompliance', 'Hours per night', '每晚小时数', 'Hours per night'),
  ('frmCompliance', 'Share of nights', '达标夜数比例', 'Share of nights'),
  ('frmCompliance', 'Window', '连续天数', 'Window'),
  ('frmCompliance', 'Within', '评估期', 'Within'),
  ('frmCompliance', 'Result', '结果', 'Result'),
  ('frmCompliance', 'Required nights', '所需夜数', 'Required nights'),
  ('frmCompliance', 'First night', '首次使用', 'First night'),
  ('frmCompliance', 'Period end', '评估期结束', 'Period end'),
  ('frmCompliance', 'Best window', '最佳时段', 'Best window'),
  ('frmCompliance', 'Nights met', '达标夜数', 'Nights met'),
  ('frmCompliance', 'Nights still needed', '仍需夜数', 'Nights still needed'),
  ('frmCompliance', 'Last day', '最后期限', 'Last day'),
  ('frmCompliance', 'Nights of the period', '评估期各夜', 'Nights of the period'),
  ('frmCompliance', 'Nights of the best window', '最佳时段各夜', 'Nights of the best window'),
  ('frmCompliance', 'Usage', '使用时间', 'Usage'),
  ('frmCompliance', 'Data files', '数据文件', 'Data files'),
  ('frmCompliance', 'SHA-256 / Stored', 'SHA-256 / 保存时间', 'SHA-256 / Stored'),
  ('frmCompliance', 'No therapy recorded', '无治疗记录', 'No therapy recorded'),
  ('frmCompliance', 'Met', '达标', 'Met'),
  ('frmCompliance', 'Not met', '未达标', 'Not met'),
  ('frmCompliance', 'Not met yet', '尚未达标', 'Not met yet'),
  ('frmCompliance', 'Short', '不足', 'Short'),
  ('frmCompliance', 'No use', '未使用', 'No use'),
  ('frmCompliance', 'days', '天', 'days'),
  ('frmCompliance', 'Cannot be reached any more', '已无法达标', 'Cannot be reached any more');

-- The analysis window's toolbar item for the compliance page.
INSERT INTO Languages (FormName, ReferenceLanguage, SimplifiedChinese, English) VALUES
  ('frmAnalysis', 'Compliance', '依从性', 'Compliance');

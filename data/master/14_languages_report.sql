-- Texts of the printed reports and their preview: the analysis report's
-- title (translated with the analysis window's texts, as the report belongs
-- to it), the preview's own texts and the message of a failed PDF save.
INSERT INTO Languages (FormName, ReferenceLanguage, SimplifiedChinese, English) VALUES
  ('frmAnalysis', 'Sleep therapy report', '睡眠治疗报告', 'Sleep therapy report'),
  ('frmAnalysis', 'Other sessions of the period ran with other settings.', '此期间其他使用时段的设置与此不同。', 'Other sessions of the period ran with other settings.'),
  ('Users', 'Print Preview', '打印预览', 'Print preview'),
  ('Users', 'Save as PDF', '另存为PDF', 'Save as PDF'),
  ('MessageBox', 'The PDF file could not be written!', 'PDF文件无法保存!', 'The PDF file could not be saved.');

-- Texts of the export: the analysis window's toolbar item, the export
-- dialog with its progress, and the messages about the folder and about
-- what was written and skipped. %1 and %2 are filled in by the program (a
-- folder, days, counts); the translation may place them in any order. The
-- reasons a data file was skipped are the export's own words.
INSERT INTO Languages (FormName, ReferenceLanguage, SimplifiedChinese, English) VALUES
  ('frmAnalysis', 'Export', '导出', 'Export');

INSERT INTO Languages (FormName, ReferenceLanguage, SimplifiedChinese, English) VALUES
  ('frmExport', 'Export', '导出数据', 'Export'),
  ('frmExport', 'Format', '格式', 'Format'),
  ('frmExport', 'EDF+ recordings of the sessions', '各使用时段的 EDF+ 记录', 'EDF+ recordings of the sessions'),
  ('frmExport', 'CSV daily summary', 'CSV 每日汇总', 'CSV daily summary'),
  ('frmExport', 'From', '从', 'From'),
  ('frmExport', 'To', '至', 'To'),
  ('frmExport', 'Folder', '文件夹', 'Folder'),
  ('frmExport', 'Choose...', '选择...', 'Choose...'),
  ('frmExport', 'Choose the export folder', '选择导出文件夹', 'Choose the export folder'),
  ('frmExport', '&Export', '导出(&E)', '&Export'),
  ('frmExport', '&Close', '关闭(&C)', '&Close'),
  ('frmExport', 'Session %1 of %2', '第 %1 个使用时段，共 %2 个', 'Session %1 of %2'),
  ('frmExport', 'Day %1 of %2', '第 %1 天，共 %2 天', 'Day %1 of %2'),
  ('frmExport', 'Writing the file', '正在写入文件', 'Writing the file'),
  ('frmExport', 'Cancelled', '已取消', 'Cancelled'),
  ('frmExport', 'Done', '已完成', 'Done');

INSERT INTO Languages (FormName, ReferenceLanguage, SimplifiedChinese, English) VALUES
  ('MessageBox', 'The first day lies after the last day.', '开始日期晚于结束日期。', 'The first day lies after the last day.'),
  ('MessageBox', 'The folder %1 cannot be used: %2.', '文件夹 %1 无法使用：%2。', 'The folder %1 cannot be used: %2.'),
  ('MessageBox', 'it is not a folder', '该路径不是文件夹', 'it is not a folder'),
  ('MessageBox', 'No therapy was recorded on the days from %1 to %2.', '%1 至 %2 期间没有治疗记录。', 'No therapy was recorded on the days from %1 to %2.'),
  ('MessageBox', 'The statistics of the days could not be computed: %1', '无法计算这些天的统计数据：%1', 'The statistics of the days could not be computed: %1'),
  ('MessageBox', 'The export was cancelled after %1 of %2 sessions.', '导出已取消，%2 个使用时段中已导出 %1 个。', 'The export was cancelled after %1 of %2 sessions.'),
  ('MessageBox', 'The export was cancelled before the file was written.', '导出在写入文件前已取消。', 'The export was cancelled before the file was written.'),
  ('MessageBox', 'No file was written.', '没有写入任何文件。', 'No file was written.'),
  ('MessageBox', 'Written to %1:', '已写入 %1：', 'Written to %1:'),
  ('MessageBox', 'Data files skipped:', '跳过的数据文件：', 'Data files skipped:'),
  ('MessageBox', 'Written, but not whole:', '已写入，但不完整：', 'Written, but not whole:'),
  ('MessageBox', 'Not written:', '未写入：', 'Not written:'),
  ('MessageBox', '%1 files written to %2.', '已写入 %1 个文件到 %2。', '%1 files written to %2.'),
  ('MessageBox', 'Sessions without a realtime file (their log data were exported): %1', '没有实时数据文件的使用时段（已导出其日志数据）：%1', 'Sessions without a realtime file (their log data were exported): %1'),
  ('MessageBox', '... and %1 more', '……另有 %1 个', '... and %1 more'),
  ('MessageBox', 'missing', '文件缺失', 'missing'),
  ('MessageBox', 'unreadable', '无法读取', 'unreadable'),
  ('MessageBox', 'holds no samples', '没有采样数据', 'holds no samples'),
  ('MessageBox', 'log step longer than an EDF data record may last', '日志间隔超过 EDF 数据记录允许的长度', 'log step longer than an EDF data record may last');

-- Texts of the download's failures and skips: a data file that cannot be
-- written (with the reason), a master database without channel definitions,
-- and a session the device dated wrongly. The reasons are filled into the
-- second %s of the data-file message.
INSERT INTO Languages (FormName, ReferenceLanguage, SimplifiedChinese, English) VALUES
  ('MessageBox', 'The data file %s could not be written: %s.', '数据文件 %s 无法写入：%s。', 'The data file %s could not be written: %s.'),
  ('MessageBox', 'no space left on the device', '磁盘空间不足', 'no space left on the device'),
  ('MessageBox', 'the folder cannot be written to', '该文件夹不允许写入', 'the folder cannot be written to'),
  ('MessageBox', 'a folder of that name is in the way', '已有同名的文件夹', 'a folder of that name is in the way'),
  ('MessageBox', 'the folder does not exist', '文件夹不存在', 'the folder does not exist'),
  ('MessageBox', 'the disk reported a read or write error', '磁盘报告了读写错误', 'the disk reported a read or write error'),
  ('MessageBox', 'the system reported error %s', '系统报告错误 %s', 'the system reported error %s'),
  ('MessageBox', 'The channel definitions could not be read from the master database.', '无法从主数据库读取通道定义。', 'The channel definitions could not be read from the master database.'),
  ('MessageBox', 'Session %s has no valid start date and was skipped.', '会话 %s 没有有效的开始日期，已跳过。', 'Session %s has no valid start date and was skipped.'),
  ('MessageBox', 'The ventilator''s answers were garbled; the download was stopped.', '呼吸机的应答数据错乱，下载已停止。', 'The ventilator''s answers were garbled; the download was stopped.'),
  ('MessageBox', 'The ventilator does not answer; the download was stopped.', '呼吸机没有应答，下载已停止。', 'The ventilator does not answer; the download was stopped.'),
  ('MessageBox', 'The ventilator does not take commands; the download was stopped.', '无法向呼吸机发送命令，下载已停止。', 'The ventilator does not take commands; the download was stopped.');

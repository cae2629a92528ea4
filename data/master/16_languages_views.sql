-- Texts of the data views added beyond the shared list: the information box
-- of a marked stretch that lies in no single recorded session.
INSERT INTO Languages (FormName, ReferenceLanguage, SimplifiedChinese, English) VALUES
  ('MessageBox', 'The marked stretch must lie within one recorded session.', '标记的时间段必须位于同一次记录之内,未保存任何事件。', 'The marked stretch must lie within one recorded session. Nothing was marked.');
-- The warning of event marks the patient database refused: none was kept.
INSERT INTO Languages (FormName, ReferenceLanguage, SimplifiedChinese, English) VALUES
  ('MessageBox', 'The event marks could not be saved. Nothing was marked.', '事件标记无法保存,未保存任何事件。', 'The event marks could not be saved. Nothing was marked.');
-- The caption of a stretch whose data file was left out as damaged, over the
-- charts, in the read-out and on the printouts of both views.
INSERT INTO Languages (FormName, ReferenceLanguage, SimplifiedChinese, English) VALUES
  ('Users', 'Damaged data', '数据损坏', 'Damaged data');

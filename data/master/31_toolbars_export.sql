-- The analysis window's export command: itemindex 98 opens the export
-- dialog over the window (a command, so it does not latch).
INSERT INTO tToolBar (ToolBarName, sortindex, caption, imageindex, itemindex, Down) VALUES
  ('frmAnalysis', 10, 'Export', -1, 98, 0);

#pragma once
// Qt's own texts in the program's language: the buttons of the message boxes
// ("是" / "否"), the file chooser and the print preview. Qt keeps them in its
// translation files (qtbase_zh_CN.qm, Debian package qt6-translations-l10n);
// without that file they stay English and nothing else changes.

namespace somnexa::app {

// Installs the translation of languageCode (1 and 2 Chinese, 3 English: none),
// replacing the one installed before. Needs the application object.
void UseQtTexts(int languageCode);

}  // namespace somnexa::app

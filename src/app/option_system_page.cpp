/*
 * Builds the system page of the options window and stores its two settings when the options window
 * sends the save message. The constructor reads the current language code and the shared-exports
 * option into a combo box and a check box. WindowMessage routes only the save message to
 * WMOptionSave. WMOptionSave writes "Language", then the shared-exports option, and applies the
 * sharing setting once both writes are stored.
 */
#include "app/option_system_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "app/option_save.h"
#include "records/private_files.h"
#include "gui/base/window_message.h"

namespace somnexa::app {

SystemOptionsPage::SystemOptionsPage(gui::AppContext& context, QWidget* parent)
    : gui::TranslatedWindow(context, QStringLiteral("frmOptSystem"), parent) {
    auto* group = new QGroupBox(QStringLiteral("Interface"), this);
    group->setObjectName(QStringLiteral("grpInterface"));
    auto* label = new QLabel(QStringLiteral("Language"), group);
    label->setObjectName(QStringLiteral("lblLanguage"));
    cobLanguage_ = new QComboBox(group);
    cobLanguage_->setObjectName(QStringLiteral("cobLanguage"));
    cobLanguage_->addItem(Translate(QStringLiteral("ChinaSimplified")));
    cobLanguage_->addItem(Translate(QStringLiteral("English")));
    // Only code 3 selects the second item; any other code, including an unknown one, shows the
    // first item.
    cobLanguage_->setCurrentIndex(context.LanguageCode == 3 ? 1 : 0);
    cobLanguage_->setMinimumWidth(220);
    auto* note = new QLabel(QStringLiteral("A changed language applies from the next start."), group);
    note->setObjectName(QStringLiteral("lblLanguageNote"));

    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(18, 22, 18, 18);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(10);
    grid->addWidget(label, 0, 0);
    grid->addWidget(cobLanguage_, 0, 1);
    grid->addWidget(note, 1, 1);
    grid->setColumnStretch(2, 1);

    // Patient data is private; what the user exports is too, unless the
    // clinic shares its exports with the computer's other users on purpose.
    auto* files = new QGroupBox(QStringLiteral("Files"), this);
    files->setObjectName(QStringLiteral("grpFiles"));
    chkSharedExports_ = new QCheckBox(QStringLiteral("Files I export can be read by other users of this computer"), files);
    chkSharedExports_->setObjectName(QStringLiteral("chkSharedExports"));
    // An absent option reads as "0", so the box starts unchecked.
    chkSharedExports_->setChecked(context.dm().GetOption(kSharedExportsOption, "0") == "1");
    auto* filesGrid = new QGridLayout(files);
    filesGrid->setContentsMargins(18, 22, 18, 18);
    filesGrid->addWidget(chkSharedExports_, 0, 0);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setVerticalSpacing(14);
    layout->addWidget(group, 0, 0);
    layout->addWidget(files, 1, 0);
    layout->setRowStretch(2, 1);
    resize(520, 280);
}

bool SystemOptionsPage::WindowMessage(int message, std::intptr_t wParam, std::intptr_t, std::intptr_t& result) {
    // Every other message gets false and is not claimed by this page.
    if (message != msg::WM_OPTION_SAVE) return false;
    result = WMOptionSave(wParam);
    return true;
}

std::intptr_t SystemOptionsPage::WMOptionSave(std::intptr_t wParam) {
    // Only the save phase writes; any other wParam answers 0 without touching the database.
    if (wParam != kOptionSave) return 0;
    const int code = chosenLanguage();
    // A failed write has shown its database error; refusing keeps the
    // window from reporting success for a setting it did not store.
    if (!context().dm().SetOption("Language", std::to_string(code))) return -2;
    const bool shared = chkSharedExports_->isChecked();
    // This write runs only after the language write succeeded. If it fails, -2 is returned before
    // the sharing setting is applied.
    if (!context().dm().SetOption(kSharedExportsOption, shared ? "1" : "0")) return -2;
    setExportsShared(shared);
    // The notice appears only when the chosen code differs from the code the program started with.
    if (code != context().LanguageCode) {
        ShowInfo("The type of language has been modified, the next time you open the program effect!");
    }
    return 0;
}

}  // namespace somnexa::app

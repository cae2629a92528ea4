#pragma once
// SystemOptionsPage, the system page of the options window: the user-interface
// language, stored as the option "Language" and used from the next start;
// whether the reports and exports the user writes may be read by the other
// users of the computer (the option "SharedExports", at once).

#include <QCheckBox>
#include <QComboBox>

#include "gui/base/translated_window.h"

namespace somnexa::app {

class SystemOptionsPage : public gui::TranslatedWindow {
public:
    explicit SystemOptionsPage(gui::AppContext& context, QWidget* parent = nullptr);

    QComboBox* languageList() const { return cobLanguage_; }
    // The language code of the chosen item: 1 for the first, 3 otherwise.
    int chosenLanguage() const { return cobLanguage_->currentIndex() == 0 ? 1 : 3; }
    QCheckBox* sharedExportsBox() const { return chkSharedExports_; }

protected:
    bool WindowMessage(int message, std::intptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override;

private:
    std::intptr_t WMOptionSave(std::intptr_t wParam);

    QComboBox* cobLanguage_;
    QCheckBox* chkSharedExports_;
};

}  // namespace somnexa::app

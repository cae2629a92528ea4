#pragma once
// EventMarkDialog, "Event Mark": asks which kinds of event a selected stretch
// of time is, one check box per row of tEventList. ShowEventMark shows it
// modally and gives the ticked kinds' codes.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <vector>

#include "gui/base/translated_window.h"
#include "records/date_time.h"
#include "records/device_records.h"

namespace somnexa::gui {

class EventMarkDialog : public gui::TranslatedWindow {
public:
    static constexpr int kFirstBoxTop = 72;
    static constexpr int kBoxPitch = 24;

    EventMarkDialog(gui::AppContext& context, std::int32_t length, DateTime start, QWidget* parent = nullptr);

    std::vector<QCheckBox*> boxes;
    QLabel* lblStartTime;
    QLabel* lblTimelength;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    bool result = false;
    arByte codes;

    void btnOKClick();
    void btnCancelClick();

protected:
    void FormShow() override;

private:
    std::int32_t length_;
    DateTime start_;
};

// true with the ticked codes when the user confirmed with at least one box ticked.
bool ShowEventMark(gui::AppContext& context, std::int32_t length, DateTime start, arByte& codes, QWidget* parent);

}  // namespace somnexa::gui

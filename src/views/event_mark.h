#pragma once
// TfrmEventMark, "Event Mark": asks which kinds of event a selected stretch
// of time is, one check box per row of tEventList. ShowEventMark shows it
// modally and gives the ticked kinds' codes.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <vector>

#include "app/qv_form.h"
#include "records/date_time.h"
#include "records/device_records.h"

namespace somnexa::views {

class TfrmEventMark : public app::TQvForm {
public:
    static constexpr int kFirstBoxTop = 72;
    static constexpr int kBoxPitch = 24;

    TfrmEventMark(app::AppContext& context, std::int32_t length, DateTime start, QWidget* parent = nullptr);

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
bool ShowEventMark(app::AppContext& context, std::int32_t length, DateTime start, arByte& codes, QWidget* parent);

}  // namespace somnexa::views

#pragma once
// Pictures of the data views for the screens program: a patient's nights
// are downloaded from a simulated ventilator into the open patient, then the
// realtime and log views show the longest night whole, a 5-minute window
// with the read-out and the scale buttons, the event-mark dialog and a
// marked event.

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

#include "records/date_time.h"

namespace somnexa::storage {
class Databases;
}

namespace somnexa::gui {
class AppContext;
}

namespace somnexa::views {

using SaveViewScreen = std::function<bool(QWidget* widget, const QString& name)>;
using SaveViewImage = std::function<bool(const QImage& image, const QString& name)>;

// Downloads every session of the simulated ventilator's flash into the open
// patient (CurrentPatientID and the patient connection); false on failure.
bool DownloadDemoNights(gui::AppContext& context, const std::string& flash);

// The therapy day of the longest realtime recording kept, its start and its seconds.
bool LongestNight(storage::Databases& dm, DateTime& day, DateTime& realtime, std::int32_t& seconds);

// flash: the simulated ventilator's flash image. Saves tag + "_realtime_*",
// "_log_*" and "_event_mark" pictures; false when a step failed.
bool SaveViewScreens(gui::AppContext& context, const std::string& flash, const QString& tag,
                     const SaveViewScreen& save, const SaveViewImage& saveImage);

}  // namespace somnexa::views

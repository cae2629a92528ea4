#include "gui/download/download_devices.h"

#include "device/hidapi_backend.h"
#include "seams/qt/qt_scheduler.h"

namespace somnexa::gui {

DownloadDevices::DownloadDevices(const device::DeviceSourceMaker& source) : scheduler_(std::make_unique<seams::QtScheduler>()) {
    if (source) {
        device::DeviceSource made = source(*scheduler_);
        backend_ = std::move(made.backend);
        keepAlive_ = std::move(made.keepAlive);
        simulated_ = made.simulated;
        error_ = std::move(made.error);
    }
    if (!backend_) backend_ = std::make_unique<device::HidapiBackend>(*scheduler_);
}

DownloadDevices::~DownloadDevices() {
    // Devices opened from the backend go with the page's link first; the
    // scheduler outlives them all.
    keepAlive_.reset();
    backend_.reset();
    scheduler_.reset();
}

}  // namespace somnexa::gui

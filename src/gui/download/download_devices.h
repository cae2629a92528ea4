#pragma once
// The download page's ventilators: the event-loop scheduler and the HID
// backend made on it, the USB bus unless the program hands over another
// source (a simulated ventilator). The page keeps one for its whole life.

#include <memory>
#include <string>

#include "device/device_source.h"
#include "device/hid_backend.h"
#include "seams/scheduler.h"

namespace somnexa::gui {

class DownloadDevices {
public:
    // source null: the USB bus.
    explicit DownloadDevices(const device::DeviceSourceMaker& source);
    ~DownloadDevices();
    DownloadDevices(const DownloadDevices&) = delete;
    DownloadDevices& operator=(const DownloadDevices&) = delete;

    device::HidBackend& backend() { return *backend_; }
    seams::Scheduler& scheduler() { return *scheduler_; }
    bool simulated() const { return simulated_; }
    // Why the handed-over devices could not be made ("" when they were).
    const std::string& error() const { return error_; }

private:
    std::unique_ptr<seams::Scheduler> scheduler_;
    std::unique_ptr<device::HidBackend> backend_;
    std::shared_ptr<void> keepAlive_;  // keeps a simulated device plugged in
    bool simulated_ = false;
    std::string error_;
};

}  // namespace somnexa::gui

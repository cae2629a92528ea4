/*
 * Implements the HID backend on hidapi. enumerate lists the devices sorted by path. open wraps a
 * handle in a device whose reader thread posts each input report or read error to the scheduler,
 * and a udev monitor posts add and remove changes the same way. The handlers live in shared blocks
 * reached through weak pointers, so a posted task that runs after its device or backend is gone
 * finds nothing and does nothing. Each write bumps a generation counter, and each report carries
 * the generation seen when it was read.
 */
#include "device/hidapi_backend.h"

#include <hidapi/hidapi.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cwchar>
#include <thread>
#include <vector>

namespace somnexa::device {

namespace {

// hidapi's wide strings are UTF-32 here; the link wants UTF-8.
std::string toUtf8(const wchar_t* text) {
    // Encodes each code point in one to four UTF-8 bytes. For example, U+00E9 becomes C3 A9:
    // 0xC0|3 and 0x80|0x29.
    std::string out;
    if (!text) return out;
    for (; *text; ++text) {
        auto c = static_cast<std::uint32_t>(*text);
        // Values beyond Unicode and lone surrogate halves cannot be encoded, so they become
        // U+FFFD.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

constexpr int kReadTimeoutMs = 100;  // how soon the reader notices it must stop

class HidapiDevice : public HidDevice {
public:
    HidapiDevice(seams::Scheduler& scheduler, HidDeviceInfo info, hid_device* handle)
        : scheduler_(scheduler), info_(std::move(info)), handle_(handle) {
        // The reader starts as soon as the device is made and runs until the destructor.
        reader_ = std::thread([this] { readLoop(); });
    }

    ~HidapiDevice() override {
        stop_ = true;
        // The reader is joined before the handle is closed, because it reads through handle_. It
        // sees stop_ within one read timeout.
        reader_.join();
        hid_close(handle_);
    }

    const HidDeviceInfo& info() const override { return info_; }

    bool write(std::span<const std::uint8_t> report) override {
        // Only full-size output reports are written. A report of any other size is refused without
        // touching the generation.
        if (report.size() != kOutputReportSize) return false;
        // Whatever was read before this request is stale from now on.
        ++delivery_->generation;
        return hid_write(handle_, report.data(), report.size()) == static_cast<int>(report.size());
    }

    void setReportHandler(ReportHandler handler) override { delivery_->report = std::move(handler); }
    void setErrorHandler(ErrorHandler handler) override { delivery_->error = std::move(handler); }

private:
    struct Delivery {
        ReportHandler report;  // handlers: user-interface thread only
        ErrorHandler error;
        // The counter is atomic because the reader thread loads it while write() increments it on
        // another thread.
        std::atomic<std::uint64_t> generation{0};
    };

    void readLoop() {
        std::uint8_t buffer[kInputReportSize];
        while (!stop_) {
            const int n = hid_read_timeout(handle_, buffer, sizeof buffer, kReadTimeoutMs);
            if (n == 0) continue;
            // Posted tasks hold a weak pointer, so a task that runs after the device is destroyed
            // finds the Delivery gone.
            std::weak_ptr<Delivery> target = delivery_;
            if (n < 0) {
                // errno is read right after the failed call; -1 is posted when hidapi left errno
                // at 0.
                const int code = errno != 0 ? errno : -1;
                // An error seen after stop_ is set is not posted.
                if (!stop_)
                    scheduler_.post([target, code] {
                        if (auto d = target.lock(); d && d->error) d->error(code);
                    });
                return;  // a device that failed once is not read again
            }
            // The generation is read when the report arrives. If a write bumps it before the
            // posted task runs, the task drops the report: for example, the report is read at 4, a
            // write makes the counter 5, and delivery sees 5 != 4 and discards it.
            const std::uint64_t generation = delivery_->generation.load();
            std::vector<std::uint8_t> report(buffer, buffer + n);
            scheduler_.post([target, generation, report = std::move(report)] {
                auto d = target.lock();
                if (d && d->report && d->generation.load() == generation) d->report(report);
            });
        }
    }

    seams::Scheduler& scheduler_;
    HidDeviceInfo info_;
    hid_device* handle_;
    std::shared_ptr<Delivery> delivery_ = std::make_shared<Delivery>();
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

}  // namespace

HidapiBackend::HidapiBackend(seams::Scheduler& scheduler) : scheduler_(scheduler) {
    // hid_init runs once per backend, before any enumerate or open.
    hid_init();
    std::weak_ptr<Shared> target = shared_;
    // The monitor's callback does no work itself. Add and remove events are posted to the
    // scheduler, and any other action is ignored.
    monitor_.start([this, target](const std::string& action, const std::string&) {
        if (action != "add" && action != "remove") return;
        scheduler_.post([target] {
            if (auto s = target.lock(); s && s->change) s->change();
        });
    });
}

// The monitor is stopped here because its callback captures this.
HidapiBackend::~HidapiBackend() { monitor_.stop(); }

std::vector<HidDeviceInfo> HidapiBackend::enumerate() {
    std::vector<HidDeviceInfo> out;
    hid_device_info* list = hid_enumerate(0, 0);
    // Entries without a path cannot be opened, so they are left out.
    for (const hid_device_info* d = list; d; d = d->next)
        if (d->path) out.push_back({d->path, toUtf8(d->manufacturer_string), toUtf8(d->product_string)});
    hid_free_enumeration(list);
    // Sorting by path makes the order depend only on the paths.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return out;
}

std::unique_ptr<HidDevice> HidapiBackend::open(const HidDeviceInfo& info) {
    hid_device* handle = hid_open_path(info.path.c_str());
    // A device that cannot be opened gives null instead of a device.
    if (!handle) return nullptr;
    return std::make_unique<HidapiDevice>(scheduler_, info, handle);
}

void HidapiBackend::setChangeHandler(ChangeHandler handler) { shared_->change = std::move(handler); }

}  // namespace somnexa::device

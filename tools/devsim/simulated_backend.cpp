/*
 * Implements the HID backend over SimulatedVentilator objects. plugIn and unplug change a
 * mutex-guarded list of entries in Shared, enumerate lists the plugged ones, and open hands out a
 * SimulatedDevice tied to one entry. A device passes each written report to its ventilator and
 * turns the reply into calls that post input reports to the scheduler, and on a vanish also a read
 * error and a change notice. Those calls run at once, on a ReportPump thread, or from a scheduler
 * timer, as the entry's latency options choose. Handlers live in Endpoint objects owned by each
 * device; the backend and every posted task reach them only through weak pointers.
 */
#include "devsim/simulated_backend.h"

#include <algorithm>
#include <chrono>
#include <deque>

#include "seams/virtual_scheduler.h"
#include "devsim/report_pump.h"

namespace somnexa::devsim {

namespace {

// Handlers of one open device; touched only on the user-interface thread.
struct Endpoint {
    device::HidDevice::ReportHandler onReport;
    device::HidDevice::ErrorHandler onError;
};

// The task checks the endpoint again when it runs, so a device destroyed after the post gets no
// call.
void postError(seams::Scheduler& scheduler, const std::weak_ptr<Endpoint>& endpoint) {
    scheduler.post([endpoint] {
        if (auto e = endpoint.lock(); e && e->onError) e->onError(kDeviceGoneError);
    });
}

}  // namespace

struct SimulatedBackend::Shared {
    explicit Shared(seams::Scheduler& s) : scheduler(s) {}

    struct Entry {
        std::shared_ptr<SimulatedVentilator> ventilator;
        int latencyUs = 0;
        bool latencyOnClock = false;
        // Weak pointers to the endpoints of devices opened on this ventilator, so unplug can send
        // each one a read error.
        std::vector<std::weak_ptr<Endpoint>> endpoints;
    };

    seams::Scheduler& scheduler;
    // Guards entries and nextId; onChange is not under it.
    std::mutex mutex;
    std::vector<Entry> entries;
    int nextId = 0;
    ChangeHandler onChange;  // user-interface thread only

    static void postChange(const std::shared_ptr<Shared>& shared) {
        std::weak_ptr<Shared> weak = shared;
        // Captured weakly, so a notice still queued after Shared is destroyed does nothing.
        shared->scheduler.post([weak] {
            if (auto s = weak.lock(); s && s->onChange) s->onChange();
        });
    }
};

namespace {

class SimulatedDevice : public device::HidDevice {
public:
    SimulatedDevice(device::HidDeviceInfo info, std::shared_ptr<SimulatedVentilator> ventilator,
                    std::shared_ptr<SimulatedBackend::Shared> shared, std::shared_ptr<Endpoint> endpoint,
                    int latencyUs, bool latencyOnClock)
        : info_(std::move(info)),
          ventilator_(std::move(ventilator)),
          scheduler_(shared->scheduler),
          shared_(shared),
          endpoint_(std::move(endpoint)) {
        // Delivery mode: a scheduler timer when latency counts on the clock, a ReportPump thread
        // for other positive latencies, otherwise the calls run inside write().
        if (latencyUs > 0 && latencyOnClock) paced_ = std::make_shared<ClockPacedCalls>(latencyUs);
        else if (latencyUs > 0) pump_ = std::make_unique<ReportPump>(std::chrono::microseconds(latencyUs));
    }

    ~SimulatedDevice() override {
        // The pump is reset first, so its thread cannot run a call while the rest of the device is
        // torn down.
        pump_.reset();  // no delivery call runs after this
        if (paced_ && paced_->timer) scheduler_.stopTimer(paced_->timer);
    }

    const device::HidDeviceInfo& info() const override { return info_; }

    bool write(std::span<const std::uint8_t> report) override {
        if (report.size() != device::kOutputReportSize) return false;
        // The ventilator gets the scheduler's time, so under a virtual clock its timing follows
        // virtual time.
        Reply reply = ventilator_->receive(report, scheduler_.nowMs());
        if (!reply.accepted) return false;
        std::vector<ReportPump::Call> calls;
        calls.reserve(reply.reports.size() + 1);
        std::weak_ptr<Endpoint> endpoint = endpoint_;
        seams::Scheduler* scheduler = &scheduler_;
        for (const Report& r : reply.reports) {
            // Each call only posts the report, copied into the task, to the user-interface thread;
            // the endpoint is checked when that task runs.
            calls.push_back([scheduler, endpoint, r] {
                scheduler->post([endpoint, r] {
                    if (auto e = endpoint.lock(); e && e->onReport) e->onReport(r);
                });
            });
        }
        // The vanish call comes after every report, so the read error and the change notice follow
        // the reports already produced.
        if (reply.vanish) {
            std::weak_ptr<SimulatedBackend::Shared> shared = shared_;
            calls.push_back([scheduler, endpoint, shared] {
                postError(*scheduler, endpoint);
                if (auto s = shared.lock()) SimulatedBackend::Shared::postChange(s);
            });
        }
        if (paced_) {
            pace(std::move(calls));
        } else if (pump_) {
            // Under a virtual clock, the clock holds still while reports are on their way.
            ReportPump::Call done;
            // The clock is held from the push until the pump runs done after the last call.
            if (auto* virtualClock = dynamic_cast<seams::VirtualScheduler*>(scheduler)) {
                virtualClock->beginExternalWork();
                done = [virtualClock] { virtualClock->endExternalWork(); };
            }
            pump_->push(std::move(calls), std::move(done));
        } else {
            // With no latency every task is posted before write() returns, in report order.
            for (auto& call : calls) call();
        }
        return true;
    }

    void setReportHandler(ReportHandler handler) override { endpoint_->onReport = std::move(handler); }
    void setErrorHandler(ErrorHandler handler) override { endpoint_->onError = std::move(handler); }

private:
    // Calls waiting for their slot on the scheduler's clock. The timer's tick
    // holds it weakly, so a device closed between ticks delivers nothing more.
    struct ClockPacedCalls {
        explicit ClockPacedCalls(int latencyUs)
            : intervalMs(std::max(1, latencyUs / 1000)), perTick(std::max(1, intervalMs * 1000 / latencyUs)) {}
        int intervalMs;
        int perTick;
        std::deque<ReportPump::Call> calls;
        seams::Scheduler::TimerId timer = 0;
    };

    void pace(std::vector<ReportPump::Call> calls) {
        for (auto& call : calls) paced_->calls.push_back(std::move(call));
        // A running timer also drains the new calls, so at most one timer runs per device.
        if (paced_->timer) return;
        std::weak_ptr<ClockPacedCalls> weak = paced_;
        seams::Scheduler* scheduler = &scheduler_;
        paced_->timer = scheduler_.startTimer(paced_->intervalMs, [weak, scheduler] {
            auto paced = weak.lock();
            if (!paced) return;
            for (int i = 0; i < paced->perTick && !paced->calls.empty(); ++i) {
                auto call = std::move(paced->calls.front());
                paced->calls.pop_front();
                call();
            }
            // Stopping the timer and zeroing its id when the queue empties lets the next pace()
            // start a fresh one.
            if (paced->calls.empty()) {
                scheduler->stopTimer(paced->timer);
                paced->timer = 0;
            }
        });
    }

    device::HidDeviceInfo info_;
    std::shared_ptr<SimulatedVentilator> ventilator_;
    seams::Scheduler& scheduler_;
    // Held weakly, so devices can outlive the backend.
    std::weak_ptr<SimulatedBackend::Shared> shared_;
    std::shared_ptr<Endpoint> endpoint_;
    std::unique_ptr<ReportPump> pump_;
    std::shared_ptr<ClockPacedCalls> paced_;
};

}  // namespace

SimulatedBackend::SimulatedBackend(seams::Scheduler& scheduler) : shared_(std::make_shared<Shared>(scheduler)) {}

SimulatedBackend::~SimulatedBackend() = default;

std::shared_ptr<SimulatedVentilator> SimulatedBackend::plugIn(FlashImage flash, const VentilatorOptions& options) {
    std::string product = options.product;
    // Fallback order: the option, then the product stored in the flash, then "Nimbra-C01".
    if (product.empty()) product = flash.product().value_or("Nimbra-C01");
    auto ventilator =
        std::make_shared<SimulatedVentilator>(std::move(flash), options.manufacturer, product, options.faults);
    {
        std::lock_guard lock(shared_->mutex);
        // Paths are "sim:" plus a counter that never goes back, so a ventilator plugged in again
        // gets a new path.
        ventilator->setPath("sim:" + std::to_string(shared_->nextId++));
        shared_->entries.push_back({ventilator, options.reportLatencyUs, options.latencyOnClock, {}});
    }
    // The notice is posted after the lock is released.
    Shared::postChange(shared_);
    return ventilator;
}

std::shared_ptr<SimulatedVentilator> SimulatedBackend::plugInFile(const std::string& path,
                                                                  const VentilatorOptions& options,
                                                                  std::string* error) {
    auto flash = FlashImage::load(path, error);
    if (!flash) return nullptr;
    return plugIn(std::move(*flash), options);
}

void SimulatedBackend::unplug(const std::shared_ptr<SimulatedVentilator>& ventilator) {
    std::vector<std::weak_ptr<Endpoint>> endpoints;
    {
        std::lock_guard lock(shared_->mutex);
        auto it = std::find_if(shared_->entries.begin(), shared_->entries.end(),
                               [&](const Shared::Entry& e) { return e.ventilator == ventilator; });
        // An unknown or already unplugged ventilator is ignored, and no notices are sent.
        if (it == shared_->entries.end()) return;
        endpoints = it->endpoints;
        shared_->entries.erase(it);
    }
    // Marking and notifying happen outside the lock; the entry is already gone, so enumerate and
    // open no longer find it.
    ventilator->setPlugged(false);
    for (const auto& endpoint : endpoints) postError(shared_->scheduler, endpoint);
    Shared::postChange(shared_);
}

std::vector<device::HidDeviceInfo> SimulatedBackend::enumerate() {
    std::lock_guard lock(shared_->mutex);
    std::vector<device::HidDeviceInfo> out;
    for (const auto& e : shared_->entries)
        if (e.ventilator->plugged())
            out.push_back({e.ventilator->path(), e.ventilator->manufacturer(), e.ventilator->product()});
    return out;
}

std::unique_ptr<device::HidDevice> SimulatedBackend::open(const device::HidDeviceInfo& info) {
    std::lock_guard lock(shared_->mutex);
    for (auto& e : shared_->entries) {
        if (e.ventilator->path() != info.path || !e.ventilator->plugged()) continue;
        auto endpoint = std::make_shared<Endpoint>();
        // Endpoints of closed devices are pruned here, so the list does not grow with every open.
        std::erase_if(e.endpoints, [](const std::weak_ptr<Endpoint>& w) { return w.expired(); });
        e.endpoints.push_back(endpoint);
        device::HidDeviceInfo full{e.ventilator->path(), e.ventilator->manufacturer(), e.ventilator->product()};
        return std::make_unique<SimulatedDevice>(std::move(full), e.ventilator, shared_, std::move(endpoint),
                                                 e.latencyUs, e.latencyOnClock);
    }
    // No plugged ventilator has that path.
    return nullptr;
}

// Not taken under the mutex; posted tasks read onChange on the user-interface thread.
void SimulatedBackend::setChangeHandler(ChangeHandler handler) { shared_->onChange = std::move(handler); }

}  // namespace somnexa::devsim

// somnexa-tool device list | read: the HID link driven from a shell, against a
// real ventilator or a simulated one made from a flash image file.

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "cli/simulator_options.h"
#include "device/hid_protocol.h"
#include "device/hidapi_backend.h"
#include "seams/qt/qt_scheduler.h"
#include "device/ventilator_link.h"
#include "device/result_messages.h"
#include "seams/status.h"
#include "devsim/simulated_backend.h"
#include "device/link_listener.h"

namespace somnexa::cli {

namespace {

using namespace somnexa::device;

// Exit status 1 marks a failure of the device or the run itself. Command-line mistakes go through
// usageError with status 2, so a caller can tell the two apart.
int fail(const std::string& message) {
    std::fprintf(stderr, "device: %s\n", message.c_str());
    return 1;
}

// Status 2 is kept for a bad command line. The device is not touched when this is returned from
// the argument checks.
int usageError(const std::string& message) {
    std::fprintf(stderr, "device: %s\n", message.c_str());
    return 2;
}

// The function-local statics build one QCoreApplication on the first call, and every later call
// returns that same object. argc and argv are static too because QCoreApplication keeps referring
// to them for as long as it lives.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "somnexa-tool";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// A scheduler, a backend (real or simulated) and a link on them.
struct Connection {
    // Declared first, so it is built before the backend and link that are handed it and destroyed
    // after them.
    seams::QtScheduler scheduler;
    std::unique_ptr<HidBackend> backend;
    // What the link told, in order, kept for the command to look at.
    LinkEventQueue inbox;
    // Declared last, so it is destroyed first, while the inbox, backend and scheduler it refers to
    // still exist.
    std::unique_ptr<VentilatorLink> link;
};

// Picks a SimulatedBackend fed from the flash image file when --simulate is given, otherwise the
// hidapi backend. It then builds the link on the chosen backend. On failure it returns null and
// leaves the reason in error.
std::unique_ptr<Connection> connect(Args& args, std::string& error) {
    // The application object must exist before events are processed in the wait below.
    application();
    auto c = std::make_unique<Connection>();
    if (const auto flash = args.value("simulate")) {
        const auto options = simulatorOptions(args);
        // The comma expression stores the parser's message in error and returns null in one
        // statement.
        if (!options) return error = args.error(), nullptr;
        auto backend = std::make_unique<devsim::SimulatedBackend>(c->scheduler);
        // plugInFile writes its own reason into error, so a failure is passed on as it is.
        if (!backend->plugInFile(*flash, *options, &error)) return nullptr;
        c->backend = std::move(backend);
    } else {
        if (hasSimulatorOptions(args)) return error = "--latency-us, --fault and --drop-every need --simulate", nullptr;
        c->backend = std::make_unique<HidapiBackend>(c->scheduler);
    }
    c->link = std::make_unique<VentilatorLink>(*c->backend, c->scheduler, &c->inbox);
    // The device list comes with the first devicesChanged; let it arrive.
    while (c->inbox.events.empty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return c;
}

int listDevices(Args& args) {
    // Parse errors are reported before any backend is created.
    if (!args.ok()) return usageError(args.error());
    std::string error;
    auto c = connect(args, error);
    if (!c) return fail(error);
    // Prints one name per line in the link's order. With no device found it prints nothing and
    // still returns 0.
    for (const auto& name : c->link->DeviceNames()) std::printf("%s\n", name.c_str());
    return 0;
}

// The range to copy, with address and size in bytes. type is the region constant handed to
// StartRead, and kRegionNone is only the default before a choice is made.
struct ReadRequest {
    std::uint32_t address = 0;
    std::uint32_t size = 0;
    int type = kRegionNone;
};

// Accepts two forms. --headers A|B takes the fixed header block of that region, and --region A|B
// reads --address/--size checked against the region's bounds. Every rejection is recorded with
// args.fail, so the caller reports it through args.error().
std::optional<ReadRequest> readRequest(Args& args) {
    const auto headers = args.value("headers");
    const auto region = args.value("region");
    if (headers && region) {
        args.fail("give either --headers or --region, not both");
        return std::nullopt;
    }
    if (headers) {
        if (*headers == "A") return ReadRequest{kRegionAStart, kRegionAHeaderBytes, kRegionAHeaders};
        if (*headers == "B") return ReadRequest{kRegionBStart, kRegionBHeaderBytes, kRegionBHeaders};
        args.fail("--headers takes A or B");
        return std::nullopt;
    }
    if (!region) {
        args.fail("give --headers A|B or --region A|B with --address and --size");
        return std::nullopt;
    }
    if (*region != "A" && *region != "B") {
        args.fail("--region takes A or B");
        return std::nullopt;
    }
    const bool a = *region == "A";
    const auto address = args.integer("address");
    const auto size = args.integer("size");
    // integer() may already have recorded a parse failure. Checking here lets that message win
    // over the "needs --address and --size" one.
    if (!args.ok()) return std::nullopt;
    if (!address || !size) {
        args.fail("--region needs --address and --size");
        return std::nullopt;
    }
    const std::uint32_t start = a ? kRegionAStart : kRegionBStart;
    const std::uint32_t end = a ? kRegionAEnd : kRegionBEnd;
    // The start bound is inclusive and the end bound exclusive. If a region ran from 0x1000 to
    // 0x2000, address 0x2000 would be rejected.
    if (*address < start || *address >= end) {
        args.fail("--address lies outside region " + *region);
        return std::nullopt;
    }
    // size is bounded by the whole region length, end - start, and zero or negative sizes are
    // refused.
    if (*size <= 0 || *size > end - start) {
        args.fail("--size must be between 1 and the size of region " + *region);
        return std::nullopt;
    }
    // The checks above keep both values inside the uint32 range of the region bounds, so the
    // narrowing casts keep their values.
    return ReadRequest{static_cast<std::uint32_t>(*address), static_cast<std::uint32_t>(*size),
                       a ? kRegionARange : kRegionBRange};
}

// Checks every argument first, then connects and selects the first device. It starts the read into
// --out, pumps events until an event ends the transfer, and prints bytes, resends and elapsed ms
// as JSON.
int readRange(Args& args) {
    const auto request = readRequest(args);
    // required() records its own error when --out is missing. That error is reported together with
    // the others below.
    const std::string out = args.required("out");
    // A bad pace or fault text is the command line's fault, like a bad range.
    if (args.has("simulate")) simulatorOptions(args);
    if (!request || !args.ok()) return usageError(args.error());
    std::string error;
    auto c = connect(args, error);
    if (!c) return fail(error);
    VentilatorLink& link = *c->link;
    // The device list is already known because connect waited for the link's first event.
    if (link.DeviceNames().empty()) return fail("no ventilator found");
    // Always the first listed device is used.
    link.SelectDevice(link.DeviceNames().front());
    if (!link.currentDevice()) return fail("the ventilator cannot be opened");

    const auto started = std::chrono::steady_clock::now();
    // Events queued before the read, such as the device list, sit below this index and are ignored
    // when looking for the outcome.
    const std::size_t seen = c->inbox.events.size();
    const Status r = link.StartRead(out, request->address, request->size, request->type);
    // From here on the image file is the link's: a read that fails leaves none,
    // so that an empty or partial image is never taken for a copy of the flash.
    const auto failWithoutImage = [&](const std::string& text) {
        std::error_code ec;
        if (link.ImageFileName() == out && std::filesystem::is_regular_file(out, ec)) std::filesystem::remove(out, ec);
        return fail(text);
    };
    if (r != Status::Ok) {
        // An image file that cannot be created is the tool's own failure.
        if (r == Status::Failed && link.currentDevice() && link.ImageFileName() == out && !std::filesystem::exists(out))
            return fail("cannot create the image file " + out);
        // The refusal text depends on the status and on whether the device is now gone.
        return failWithoutImage(device::ToolTransferRefused(r, !link.currentDevice()));
    }

    // Wait for the transfer's outcome.
    std::optional<LinkEvent> outcome;
    // Each wake rescans from seen, and the first event that ends the transfer is taken as the
    // outcome.
    while (!outcome) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        for (std::size_t i = seen; i < c->inbox.events.size() && !outcome; ++i)
            if (c->inbox.events[i].endsTransfer()) outcome = c->inbox.events[i];
    }
    // Measured on the steady clock from just before StartRead to the outcome.
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (outcome->type == LinkEvent::Type::ReadFailed)
        return failWithoutImage("An error occurred while reading data! (read error " + std::to_string(outcome->code) +
                                ")");
    if (outcome->type == LinkEvent::Type::TransferFailed && outcome->error == TransferError::Garbled)
        return failWithoutImage(device::GarbledLinkText());
    if (outcome->type == LinkEvent::Type::TransferFailed)
        return failWithoutImage("An error occurred while reading data!");

    // On success the byte count is read back from the file. If its size cannot be read, the JSON
    // reports 0 bytes.
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(out, ec);
    JsonWriter json;
    json.beginObject()
        .field("bytes", static_cast<std::int64_t>(ec ? 0 : bytes))
        .field("resends", static_cast<std::int64_t>(link.resendCount()))
        .field("ms", ms)
        .endObject();
    std::printf("%s\n", json.text().c_str());
    return 0;
}

}  // namespace

int cmdDevice(const Words& words) {
    if (words.empty()) return usageError("give list or read");
    const CommandOptions listOptions{.values = {"simulate"}};
    const CommandOptions readOptions{.values = {"simulate", "latency-us", "fault", "drop-every", "headers", "region",
                                            "address", "size", "out"}};
    Args args(Words(words.begin() + 1, words.end()), words.front() == "read" ? readOptions : listOptions);
    if (!args.positional().empty()) return usageError("unexpected word '" + args.positional().front() + "'");
    if (words.front() == "list") return listDevices(args);
    if (words.front() == "read") return readRange(args);
    return usageError("unknown device command '" + words.front() + "'");
}

}  // namespace somnexa::cli

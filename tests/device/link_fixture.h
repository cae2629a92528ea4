#pragma once
// A link on a virtual clock with one fake ventilator plugged in.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "device/ventilator_link.h"
#include "seams/virtual_scheduler.h"
#include "fake_hid.h"

namespace somnexa::device::testing {

inline constexpr const char* kPath = "/dev/hidraw0";
inline constexpr const char* kProduct = "Nimbra-C01";

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A parameterised test's name ("Name/0") holds a slash: the folder is
        // made one level deep, so that removing it leaves no parent behind.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = std::filesystem::temp_directory_path() /
               ("somnexa_link_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        backend.add(kPath, "Qorvel", kProduct);
    }
    void TearDown() override {
        link.reset();
        std::filesystem::remove_all(dir_);
    }

    // Creates the link and selects the ventilator.
    VentilatorLink& open() {
        link = std::make_unique<VentilatorLink>(backend, clock, &sink);
        clock.runPending();
        link->SelectDevice(kProduct);
        return *link;
    }
    Ventilator& vent() { return backend.ventilator(kPath); }
    DeviceLog& log() { return backend.log(kPath); }
    FakeDevice* device() { return backend.opened(kPath); }

    std::string image(const std::string& name = "image.bin") const { return (dir_ / name).string(); }
    static std::vector<std::uint8_t> readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Transfer outcomes told so far: completions, failures and read errors.
    int outcomes() const { return sink.outcomes(); }

    seams::VirtualScheduler clock;
    FakeBackend backend{clock};
    RecordingListener sink;
    std::unique_ptr<VentilatorLink> link;
    std::filesystem::path dir_;
};

}  // namespace somnexa::device::testing

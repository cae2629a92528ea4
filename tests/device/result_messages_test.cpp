// The user's messages for the result codes that cross a subsystem boundary.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "device/result_messages.h"
#include "records/result_codes.h"

namespace somnexa::device {
namespace {

TEST(ResultCodes, KeepTheirValues) {
    // The values are a contract with callers and with the tool's output.
    EXPECT_EQ(kOk, 0);
    EXPECT_EQ(kFailed, -1);
    EXPECT_EQ(kMissingFile, -2);
    EXPECT_EQ(kWriteFailed, -2);
    EXPECT_EQ(kUnreadable, -3);
    EXPECT_EQ(kInvalidTime, -4);
    EXPECT_EQ(kTimeout, -4);
}

TEST(ResultMessages, WindowsShowOneTextPerFailedStep) {
    for (const int code : {kFailed, kWriteFailed, kTimeout})
        EXPECT_EQ(TransferRefusedText(code), "Device is not currently idle state!");
    for (const int code : {0, kFailed, kMissingFile, kUnreadable, kInvalidTime})
        EXPECT_EQ(ImageFailedText(code), "An error occurred while reading data!");
}

struct ToolCase {
    int code;
    const char* text;
};

TEST(ResultMessages, ToolNamesTheDecodersReason) {
    for (const ToolCase c : {ToolCase{kFailed, "wrong image kind"}, ToolCase{kMissingFile, "image file not found"},
                             ToolCase{kUnreadable, "image file cannot be read"},
                             ToolCase{kInvalidTime, "the session has no valid start date and time"},
                             ToolCase{-9, "decode failed (-9)"}})
        EXPECT_EQ(ToolDecodeFailure(c.code), c.text) << c.code;
}

TEST(ResultMessages, ToolNamesTheLinksReason) {
    EXPECT_EQ(ToolTransferRefused(kTimeout, false), "the ventilator does not answer");
    EXPECT_EQ(ToolTransferRefused(kWriteFailed, false), "cannot write to the ventilator");
    EXPECT_EQ(ToolTransferRefused(kFailed, true), "the ventilator has gone");
    EXPECT_EQ(ToolTransferRefused(kFailed, false), "Device is not currently idle state!");
    // A ventilator that went away while it timed out still did not answer.
    EXPECT_EQ(ToolTransferRefused(kTimeout, true), "the ventilator does not answer");
}

TEST(ResultMessages, FileErrorsHaveReasons) {
    EXPECT_EQ(FileErrorReason(ENOSPC), "no space left on the device");
    EXPECT_EQ(FileErrorReason(EROFS), "the folder cannot be written to");
    EXPECT_EQ(FileErrorReason(ENOTDIR), "a folder of that name is in the way");
    EXPECT_EQ(FileErrorReason(ENOENT), "the folder does not exist");
    EXPECT_EQ(FileErrorReason(EIO), "the disk reported a read or write error");
    EXPECT_EQ(FileErrorReason(ENOMEM), "the system reported error %s");
}

}  // namespace
}  // namespace somnexa::device

// The user's messages for the result codes that cross a subsystem boundary.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "device/result_messages.h"
#include "seams/result_codes.h"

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
    EXPECT_EQ(TransferRefusedText(kFailed), "Device is not currently idle state!");
    // No answer came through, or no command: the device is not said to be busy.
    EXPECT_EQ(TransferRefusedText(kTimeout), "The ventilator does not answer; the download was stopped.");
    EXPECT_EQ(TransferRefusedText(kWriteFailed), "The ventilator does not take commands; the download was stopped.");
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

TEST(ResultMessages, AFullDiskIsSaidFirstWhereverItHappens) {
    for (const int error : {ENOSPC, EDQUOT, EFBIG}) {
        SCOPED_TRACE(error);
        EXPECT_TRUE(IsDiskFull(error));
        EXPECT_EQ(DataFileFailedText(error), "The disk is full: the data file %s could not be written.");
        EXPECT_EQ(FolderFailedText(error), "The disk is full: nothing can be written to the patient folder %s.");
        EXPECT_EQ(TempFolderFailedText(error),
                  "The temporary folder %s is full: the data read from the ventilator cannot be kept.");
    }
    for (const int error : {EACCES, EIO, ENOTDIR}) {
        SCOPED_TRACE(error);
        EXPECT_FALSE(IsDiskFull(error));
        EXPECT_EQ(DataFileFailedText(error), "The data file %s could not be written: %s.");
        EXPECT_EQ(FolderFailedText(error), "Nothing can be written to the patient folder %s: %s.");
        EXPECT_EQ(TempFolderFailedText(error),
                  "The data read from the ventilator cannot be kept in the temporary folder %s: %s.");
    }
    EXPECT_EQ(DatabaseFaultText(DatabaseFault::Full), "The disk is full: the database %s cannot be written.");
}

TEST(ResultMessages, EveryDatabaseFaultIsOneSentenceNamingTheFile) {
    const std::pair<DatabaseFault, const char*> cases[] = {
        {DatabaseFault::InUse, "The database %s is in use by another program."},
        {DatabaseFault::ReadOnly, "The database %s cannot be written: the file or its folder is read-only."},
        {DatabaseFault::Damaged, "The database %s is damaged and cannot be read."},
        {DatabaseFault::Missing, "The database %s does not exist."},
        {DatabaseFault::Io, "The disk reported a read or write error on the database %s."},
        {DatabaseFault::Other, "The database %s refused the change; the log file holds the details."},
        {DatabaseFault::None, "The database %s refused the change; the log file holds the details."},
    };
    for (const auto& [fault, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DatabaseFaultText(fault), text);
        const std::string s = DatabaseFaultText(fault);
        EXPECT_EQ(s.find('\n'), std::string::npos);
        EXPECT_EQ(s.find("%s"), s.rfind("%s")) << "one place for the file";
    }
    // The identity names the lock or the damage when it knows it.
    EXPECT_EQ(PatientIdentityFailedText(DatabaseFault::InUse), DatabaseFaultText(DatabaseFault::InUse));
    EXPECT_EQ(PatientIdentityFailedText(DatabaseFault::Other),
              "The patient's details could not be read from the database %s.");
}

}  // namespace
}  // namespace somnexa::device

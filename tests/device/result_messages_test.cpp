// The results that cross a subsystem boundary: their numbers, names and the
// user's messages for them.

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <sstream>
#include <string>

#include "device/result_messages.h"
#include "seams/status.h"

namespace somnexa::device {
namespace {

// Shared texts. The idle-state refusal is what TransferRefusedText gives for every status from Ok
// to InvalidTime. The next two are its texts for Timeout and WriteFailed. The last is what
// ImageFailedText gives for every status.
constexpr char kBusy[] = "Device is not currently idle state!";
constexpr char kNoAnswer[] = "The ventilator does not answer; the download was stopped.";
constexpr char kNoCommands[] = "The ventilator does not take commands; the download was stopped.";
constexpr char kImageFailed[] = "An error occurred while reading data!";

// Every status with its number (-1 to -4 as the tool has always printed them),
// its name, and what the windows and the tool say for it.
struct StatusCase {
    Status status;
    // This is the value statusNumber must return: 0 for Ok, and each failure one negative number
    // from -1 to -6.
    int number;
    const char* name;
    const char* transferRefused;      // TransferRefusedText
    const char* toolDecode;           // ToolDecodeFailure
    const char* toolTransferRefused;  // ToolTransferRefused, the device still there
};

// ToolDecodeFailure has its own phrase only for the file and time statuses. Every other status
// falls back to "decode failed (n)", so Ok gives "decode failed (0)" and Timeout gives "decode
// failed (-6)".
const StatusCase kStatusCases[] = {
    {Status::Ok, 0, "ok", kBusy, "decode failed (0)", kBusy},
    {Status::Failed, -1, "failed", kBusy, "wrong image kind", kBusy},
    {Status::MissingFile, -2, "missing file", kBusy, "image file not found", kBusy},
    {Status::Unreadable, -3, "unreadable", kBusy, "image file cannot be read", kBusy},
    {Status::InvalidTime, -4, "invalid time", kBusy, "the session has no valid start date and time", kBusy},
    {Status::WriteFailed, -5, "write failed", kNoCommands, "decode failed (-5)", "cannot write to the ventilator"},
    {Status::Timeout, -6, "timeout", kNoAnswer, "decode failed (-6)", "the ventilator does not answer"},
};

TEST(StatusTable, EveryValueHasItsOwnNumberNameAndMessages) {
    // The sizes are compared first. A status added to kAllStatuses without a row here then stops
    // the test before the loop could pass over it.
    ASSERT_EQ(std::size(kStatusCases), std::size(kAllStatuses)) << "a status without a row";
    std::set<int> numbers;
    std::set<std::string> names;
    for (const StatusCase& c : kStatusCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(statusNumber(c.status), c.number);
        EXPECT_EQ(statusName(c.status), c.name);
        EXPECT_EQ(TransferRefusedText(c.status), c.transferRefused);
        EXPECT_EQ(ImageFailedText(c.status), kImageFailed);
        EXPECT_EQ(ToolDecodeFailure(c.status), c.toolDecode);
        EXPECT_EQ(ToolTransferRefused(c.status, false), c.toolTransferRefused);
        numbers.insert(statusNumber(c.status));
        names.insert(std::string(statusName(c.status)));
    }
    // A set drops repeats, so a size below the status count means two rows produced the same
    // number or the same name.
    EXPECT_EQ(numbers.size(), std::size(kAllStatuses)) << "two statuses share a number";
    EXPECT_EQ(names.size(), std::size(kAllStatuses)) << "two statuses share a name";
    // Every status in kAllStatuses must have its number among those the table's rows produced.
    for (const Status s : kAllStatuses) EXPECT_TRUE(numbers.contains(statusNumber(s))) << statusName(s);
}

TEST(StatusTable, AFailedWriteAndATimeoutAreToldApartFromAFileAndATime) {
    // They once shared -2 and -4 with a missing file and an invalid time.
    EXPECT_NE(statusNumber(Status::WriteFailed), statusNumber(Status::MissingFile));
    EXPECT_NE(statusNumber(Status::Timeout), statusNumber(Status::InvalidTime));
    EXPECT_NE(TransferRefusedText(Status::WriteFailed), TransferRefusedText(Status::MissingFile));
    EXPECT_NE(TransferRefusedText(Status::Timeout), TransferRefusedText(Status::InvalidTime));
    // The tool's wording is compared with the device still present (false). With the device gone,
    // the Failed text changes, as a later test shows.
    EXPECT_NE(ToolTransferRefused(Status::WriteFailed, false), ToolTransferRefused(Status::MissingFile, false));
    EXPECT_NE(ToolTransferRefused(Status::Timeout, false), ToolTransferRefused(Status::InvalidTime, false));
}

TEST(StatusTable, LogsShowTheNameAndTheNumber) {
    std::ostringstream out;
    // A Status prints as "name (number)", and so does a Counted built from a failure.
    // Counted::of(n) prints "ok, n" with no number.
    out << Status::MissingFile << "; " << Counted(Status::Timeout) << "; " << Counted::of(7);
    EXPECT_EQ(out.str(), "missing file (-2); timeout (-6); ok, 7");
}

// A Counted built from a Status keeps count 0, so success is told by ok() and the status, not by
// the count. Counted::of(0) is a success with nothing counted, and it compares unequal to a
// failure that also holds 0.
TEST(StatusTable, ACountedCarriesACountOnlyOnSuccess) {
    const Counted failed = Status::Unreadable;
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.status, Status::Unreadable);
    EXPECT_EQ(failed.count, 0);
    const Counted none = Counted::of(0);
    EXPECT_TRUE(none.ok());
    EXPECT_EQ(none.count, 0);
    EXPECT_NE(none, failed);
    EXPECT_EQ(Counted::of(3), Counted::of(3));
    EXPECT_NE(Counted::of(3), Counted::of(4));
    EXPECT_FALSE(Counted().ok()) << "a result not yet set is no success";
}

TEST(ResultMessages, ToolNamesTheLinksReasonWhenTheDeviceHasGone) {
    // Passing true says the device has gone. Only the general Failed turns into a device-gone
    // text, while WriteFailed and Timeout keep their own wording.
    EXPECT_EQ(ToolTransferRefused(Status::Failed, true), "the ventilator has gone");
    // A ventilator that went away while it timed out still did not answer.
    EXPECT_EQ(ToolTransferRefused(Status::Timeout, true), "the ventilator does not answer");
    EXPECT_EQ(ToolTransferRefused(Status::WriteFailed, true), "cannot write to the ventilator");
}

TEST(ResultMessages, FileErrorsHaveReasons) {
    // Known errno values map to their own phrases. Any other, such as ENOMEM, gives a template
    // whose %s is left unfilled here.
    EXPECT_EQ(FileErrorReason(ENOSPC), "no space left on the device");
    EXPECT_EQ(FileErrorReason(EROFS), "the folder cannot be written to");
    EXPECT_EQ(FileErrorReason(ENOTDIR), "a folder of that name is in the way");
    EXPECT_EQ(FileErrorReason(ENOENT), "the folder does not exist");
    EXPECT_EQ(FileErrorReason(EIO), "the disk reported a read or write error");
    EXPECT_EQ(FileErrorReason(ENOMEM), "the system reported error %s");
}

TEST(ResultMessages, AFullDiskIsSaidFirstWhereverItHappens) {
    // ENOSPC, EDQUOT and EFBIG all count as a full disk. Each text then leads with the full disk
    // and has one %s, for the file or folder. The other errors give two %s: the name first, then
    // the reason.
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
    // The database's Full fault uses the same disk-full opening.
    EXPECT_EQ(DatabaseFaultText(DatabaseFault::Full), "The disk is full: the database %s cannot be written.");
}

TEST(ResultMessages, EveryDatabaseFaultIsOneSentenceNamingTheFile) {
    // None and Other share the fallback sentence, so a fault of unknown kind still names the file
    // and points to the log.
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
        // find and rfind agree only when %s occurs at most once, so no text has two slots for the
        // file name.
        EXPECT_EQ(s.find("%s"), s.rfind("%s")) << "one place for the file";
    }
    // The identity names the lock or the damage when it knows it.
    EXPECT_EQ(PatientIdentityFailedText(DatabaseFault::InUse), DatabaseFaultText(DatabaseFault::InUse));
    EXPECT_EQ(PatientIdentityFailedText(DatabaseFault::Other),
              "The patient's details could not be read from the database %s.");
}

}  // namespace
}  // namespace somnexa::device

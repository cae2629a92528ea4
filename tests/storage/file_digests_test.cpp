// SHA-256 and the digests of downloaded data files in the patient database.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "storage/databases.h"
#include "storage/database_builder.h"
#include "storage/file_digests.h"
#include "testing/recording_presenter.h"
#include "storage/sha256.h"
#include "temp_folder.h"

namespace somnexa::storage {
namespace {

using test::TempFolder;

// Hashes the string's bytes as they are, with no terminating zero, so digestOf("") is the digest
// of zero bytes.
std::string digestOf(const std::string& text) {
    return Sha256Hex({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Known digests of the empty input, "abc", a 56-byte message whose padding spills into a second
// block, and a million 'a' characters spanning many blocks.
TEST(Sha256, StandardTestVectors) {
    EXPECT_EQ(digestOf(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(digestOf("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(digestOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(digestOf(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, PiecesOfAnyLengthGiveTheDigestOfTheWhole) {
    std::string text;
    // Because 37 is odd, i * 37 wraps through all 256 byte values before repeating, so the text
    // holds zero bytes and values above 127.
    for (int i = 0; i < 300; ++i) text.push_back(static_cast<char>(i * 37));
    const std::string whole = digestOf(text);
    // Every length around the 55/56/64-byte edges of a block, split at every point class.
    for (std::size_t length : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 300u})
        for (std::size_t split : {0u, 1u, 31u, 55u, 64u}) {
            // A split past the end of the prefix is skipped, for example length 55 with split 64.
            if (split > length) continue;
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
            Sha256 h;
            h.update({bytes, split});
            // The rest of the prefix goes in a second call: length 57 split at 55 gives pieces of
            // 55 and 2 bytes, and split 0 makes the first call empty.
            h.update({bytes + split, length - split});
            EXPECT_EQ(h.finishHex(), digestOf(text.substr(0, length))) << length << "/" << split;
        }
    // Hashing the same 300 bytes again gives the digest taken before the loop.
    EXPECT_EQ(digestOf(text), whole);
}

class FileDigests : public ::testing::Test {
protected:
    // Each test gets a fresh patient database file, and the clock reads now, so every recorded
    // moment is exactly what the test sets.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(createDatabase(folder.file("P.mdb"), DatabaseKind::Patient, error)) << error;
        dm.setClock([this] { return now; });
    }

    std::string writeFile(const std::string& name, const std::string& content) {
        std::ofstream(folder.file(name), std::ios::binary) << content;
        return folder.file(name);
    }

    int rows() {
        Query q;
        // The tests take ExecSQL's result as the number of rows returned, so 0 means the table
        // exists and is empty.
        return dm.ExecSQL(q, "select * from tFileDigest", kPatientConnection, true);
    }

    TempFolder folder;
    RecordingPresenter presenter;
    Databases dm{&presenter};
    // Moments are counted in days, so adding 1.0 moves the clock one day later.
    double now = DateTime::parse("2025-12-08 12:00:00")->days();
};

TEST_F(FileDigests, AnOlderDatabaseGetsTheTableAndReadsNotRecorded) {
    // A patient database from before the table.
    dm.PatientDBPath = folder.file("P.mdb");
    ASSERT_TRUE(dm.ConnectDatabase(kPatientConnection));
    Query q;
    // Dropping the table after connecting leaves a database without it.
    ASSERT_GE(dm.ExecSQL(q, "drop table tFileDigest", kPatientConnection, true), 0);
    const std::string file = writeFile("20251207221503.hidl", "log data");
    // One result per path comes back even without the table, carrying no digest and raising no
    // message box.
    auto digests = ReadFileDigests(dm, {file});
    ASSERT_EQ(digests.size(), 1u);
    EXPECT_FALSE(digests[0].Sha256.has_value());
    EXPECT_TRUE(presenter.boxes.empty()) << "a missing table is no error";

    // Opening the database creates the table again, since the select now finds it empty instead of
    // failing.
    dm.OpenPatientDatabase(folder.file("P.mdb"));
    EXPECT_EQ(rows(), 0);
    digests = ReadFileDigests(dm, {file});
    EXPECT_FALSE(digests[0].Sha256.has_value());
}

TEST_F(FileDigests, RecordsDigestAndMomentAndKeepsTheFirstMomentOfTheSameContent) {
    dm.OpenPatientDatabase(folder.file("P.mdb"));
    const std::string log = writeFile("20251207221503.hidl", "log data");
    const std::string realtime = writeFile("20251207221503.hidr", "waves");
    // The empty path and the file that does not exist are skipped, leaving one row for each of the
    // two real files.
    RecordDownloadedFiles(dm, {realtime, log, "", folder.file("absent.hidr")});
    EXPECT_EQ(rows(), 2);

    // Results follow the order of the paths asked for, not the order of recording, and a name
    // never recorded gets no digest.
    auto d = ReadFileDigests(dm, {log, realtime, folder.file("other.hidl")});
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].Sha256, digestOf("log data"));
    EXPECT_EQ(d[0].Stored.format(DateTimeForm::DateTimeText), "2025-12-08 12:00:00");
    EXPECT_EQ(d[1].Sha256, digestOf("waves"));
    EXPECT_FALSE(d[2].Sha256.has_value());
    EXPECT_EQ(*FileSha256Hex(log), digestOf("log data"));

    // Stored again unchanged: the first moment stays. Changed: the new digest and moment.
    now += 1.0;
    // Same content one day later: the stored moment stays the first one.
    ASSERT_TRUE(RecordFileDigest(dm, log));
    writeFile("20251207221503.hidr", "other waves");
    ASSERT_TRUE(RecordFileDigest(dm, realtime));
    d = ReadFileDigests(dm, {log, realtime});
    EXPECT_EQ(d[0].Stored.format(DateTimeForm::DateTimeText), "2025-12-08 12:00:00");
    EXPECT_EQ(d[1].Sha256, digestOf("other waves"));
    EXPECT_EQ(d[1].Stored.format(DateTimeForm::DateTimeText), "2025-12-09 12:00:00");
    // Recording a file again updates its row rather than adding one.
    EXPECT_EQ(rows(), 2);

    // The name without its folder is the key: a moved patient folder keeps its digests.
    EXPECT_EQ(ReadFileDigests(dm, {"/elsewhere/20251207221503.hidl"})[0].Sha256, digestOf("log data"));
    // A file that cannot be read is not recorded and gives false.
    EXPECT_FALSE(RecordFileDigest(dm, folder.file("absent.hidl")));
}

}  // namespace
}  // namespace somnexa::storage

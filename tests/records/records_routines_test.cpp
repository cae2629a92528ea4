/*
 * Checks the record helpers. Device times with two-digit and full years must convert to the same
 * moment, and impossible fields must fail. Little-endian values of up to four bytes must read
 * correctly. Fresh names must have the GUID shape and not repeat. Durations must print hours past
 * 24. Fixed-width text fields must be cut only at a character boundary.
 */
#include "records/date_time.h"
#include "records/device_time.h"
#include "records/guid_names.h"
#include "records/little_endian.h"

#include <gtest/gtest.h>

#include <set>

#include "records/fixed_text.h"

namespace somnexa {
namespace {

TEST(DeviceTime, TwoDigitAndFullYearsGiveTheSameMoment) {
    // The two-digit year 19 must land on the same moment as 2019. The FileStamp form packs that
    // moment as year, month, day, hour, minute and second with no separators.
    TDeviceTime log{19, 10, 31, 23, 59, 59, 0};
    TDeviceTime realtime{2019, 10, 31, 23, 59, 59, 0};
    ASSERT_TRUE(DeviceTimeToDateTime(log));
    EXPECT_EQ(DeviceTimeToDateTime(log), DeviceTimeToDateTime(realtime));
    EXPECT_EQ(DeviceTimeToDateTime(log)->format(DateTimeForm::DateTimeText), "2019-10-31 23:59:59");
    EXPECT_EQ(FormatDeviceTime(DateTimeForm::FileStamp, log), "20191031235959");
}

TEST(DeviceTime, InvalidRecordsFail) {
    // An all-zero record, 30 February and hour 24 each fail to convert. Formatting a time that
    // cannot convert gives an empty result rather than text.
    EXPECT_FALSE(DeviceTimeToDateTime(TDeviceTime{}));
    EXPECT_FALSE(DeviceTimeToDateTime(TDeviceTime{19, 2, 30, 0, 0, 0, 0}));
    EXPECT_FALSE(DeviceTimeToDateTime(TDeviceTime{19, 1, 1, 24, 0, 0, 0}));
    EXPECT_FALSE(FormatDeviceTime(DateTimeForm::FileStamp, TDeviceTime{}));
}

TEST(LittleEndian, ValuesOfUpToFourBytes) {
    const std::uint8_t erased[] = {0xFF, 0xFF, 0xFF, 0xFF};
    const std::uint8_t counting[] = {0x01, 0x02, 0x03, 0x04};
    const std::uint8_t two[] = {0x34, 0x12};
    // Four 0xFF bytes read as -1, so the result is signed and fills its full width. Bytes are
    // taken lowest first, and an empty span gives 0.
    EXPECT_EQ(LittleEndianValue(erased), -1);
    EXPECT_EQ(LittleEndianValue(counting), 0x04030201);
    EXPECT_EQ(LittleEndianValue(two), 0x1234);
    EXPECT_EQ(LittleEndianValue({}), 0);
}

TEST(GuidName, ShapeAndUniqueness) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        // Each name must be 36 characters long, pass IsGuidName and carry '4' at index 14, the
        // version digit of a random UUID.
        const std::string g = NewGuidName();
        ASSERT_EQ(g.size(), 36u);
        ASSERT_TRUE(IsGuidName(g)) << g;
        ASSERT_EQ(g[14], '4');
        seen.insert(g);
    }
    // A thousand distinct entries in the set show that no name repeated.
    EXPECT_EQ(seen.size(), 1000u);
    // Braces around a valid name, a file-stamp name and non-hex characters are all rejected.
    EXPECT_FALSE(IsGuidName("{" + NewGuidName() + "}"));
    EXPECT_FALSE(IsGuidName("20191031221503.hidr"));
    EXPECT_FALSE(IsGuidName("ZZZZZZZZ-0000-0000-0000-000000000000"));
}

TEST(FormatDuration, HoursAreNotLimited) {
    // 25 h 1 min 1 s prints as 25:01:01 and 100 h as 100:00:00. Hours do not wrap at 24 and widen
    // past two digits.
    EXPECT_EQ(FormatDuration(25 * 3600 + 61), "25:01:01");
    EXPECT_EQ(FormatDuration(0), "00:00:00");
    EXPECT_EQ(FormatDuration(59), "00:00:59");
    EXPECT_EQ(FormatDuration(100 * 3600), "100:00:00");
}

TEST(FixedText, CutsAtACharacterBoundary) {
    char field[8];
    setFixedText(field, "abc");
    EXPECT_EQ(fixedText(field), "abc");
    // A shorter text is zero-terminated inside the field.
    EXPECT_EQ(field[3], 0);
    setFixedText(field, "abcdefgh");  // full width: no terminator
    EXPECT_EQ(fixedText(field), "abcdefgh");
    // A longer text is cut to the field's eight bytes.
    setFixedText(field, "abcdefghij");
    EXPECT_EQ(fixedText(field), "abcdefgh");
    // "李明明" is three 3-byte characters: 8 bytes hold only two of them.
    setFixedText(field, "\xE6\x9D\x8E\xE6\x98\x8E\xE6\x98\x8E");
    EXPECT_EQ(fixedText(field), "\xE6\x9D\x8E\xE6\x98\x8E");
    // The two bytes left over after the dropped character are zeroed, not left holding part of it.
    EXPECT_EQ(field[6], 0);
    EXPECT_EQ(field[7], 0);
}

}  // namespace
}  // namespace somnexa

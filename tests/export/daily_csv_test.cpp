// The daily CSV summary: each day's settings are those of its session with
// the most use, and the row counts the sessions that ran otherwise.

#include <gtest/gtest.h>

#include <algorithm>

#include "../analysis/patient_fixture.h"
#include "export/daily_csv.h"

namespace somnexa::exporting {
namespace {

using analysis::test::at;
using analysis::test::SessionRow;

std::string field(const std::vector<std::string>& row, const std::string& column) {
    const auto& columns = DailyCsvColumns();
    const auto it = std::find(columns.begin(), columns.end(), column);
    if (it == columns.end() || static_cast<std::size_t>(it - columns.begin()) >= row.size()) return "(no " + column + ")";
    return row[static_cast<std::size_t>(it - columns.begin())];
}

class DailyCsv : public analysis::test::PatientFixture {};

TEST_F(DailyCsv, SettingsOfTheSessionWithTheMostUse) {
    struct Case {
        const char* name;
        std::vector<SessionRow> sessions;
        const char* workMode;
        const char* ipap;
        const char* others;
    };
    const std::vector<Case> cases = {
        // The night of 01-08 in T mode, 4.3 h, and a 10-minute nap in AUTO the next morning.
        {"night and nap", {{"2026-01-08 23:00:00", 15480, 3, 150}, {"2026-01-09 09:30:00", 600, 4, 120}}, "T", "15.0", "1"},
        {"night alone", {{"2026-01-08 23:00:00", 15480, 3, 150}}, "T", "15.0", "0"},
        {"nap as the night", {{"2026-01-08 23:00:00", 15480, 3, 150}, {"2026-01-09 09:30:00", 600, 3, 150}}, "T", "15.0", "0"},
        {"long nap", {{"2026-01-08 23:00:00", 1800, 3, 150}, {"2026-01-09 09:30:00", 7200, 4, 120}}, "AUTO", "0.0", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from tSession");
        for (const SessionRow& row : c.sessions) addSession(row);
        const auto rows = DailySummaryRows(dm, kPatientID, at("2026-01-08"), at("2026-01-08"));
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_EQ(rows[0].size(), DailyCsvColumns().size());
        EXPECT_EQ(field(rows[0], "sessions"), std::to_string(c.sessions.size()));
        EXPECT_EQ(field(rows[0], "work_mode"), c.workMode);
        EXPECT_EQ(field(rows[0], "ipap_cmH2O"), c.ipap);
        EXPECT_EQ(field(rows[0], "other_settings_sessions"), c.others);
    }
}

}  // namespace
}  // namespace somnexa::exporting

/*
 * Creates a fixed list of demo patients through the patient registry against the master database,
 * then opens each one through the patient index so that a viewing history exists. A replaced clock
 * moves one minute per reading, giving each save and opening its own time. Opening in reverse
 * order leaves the first patient created as the most recent. Patients that fail to save are left
 * out of the result.
 */
#include "demo_patients.h"

#include "patients/patient_figures.h"
#include "patients/patient_files.h"
#include "patients/patient_index.h"
#include "patients/patient_registry.h"
#include "storage/databases.h"
#include "testing/recording_presenter.h"

namespace somnexa::patients {

namespace {

// One demo person; its text fields are stored as given.
struct Demo {
    const char* name;
    bool male;
    int year, month, day;
    const char* height;
    const char* weight;
    const char* phone;
    const char* address;
    const char* clinic;
};

const Demo kDemos[] = {
    {"Zhang Wei", true, 1961, 4, 12, "172", "86", "138 0013 4521", "12 Garden Road, Hangzhou", "Obstructive sleep apnoea, moderate"},
    {"Maria Keller", false, 1975, 9, 3, "165", "58", "+49 30 5550 1234", "Lindenstrasse 8, Berlin", "Snoring, daytime sleepiness"},
    {"Li Na", false, 1983, 1, 27, "160", "71", "139 2211 8890", "88 Lake Street, Wuhan", "CPAP since 2011"},
    {"James O'Neill", true, 1958, 11, 30, "181", "104", "+44 20 7946 0321", "4 Harbour Lane, Cork", "Obesity hypoventilation"},
    {"Chen Jie", true, 1990, 6, 15, "178", "68", "137 6543 2109", "5 Station Road, Suzhou", ""},
};

}  // namespace

std::vector<std::string> AddDemoPatients(const std::string& programDir, int language) {
    storage::RecordingPresenter quiet;
    storage::Databases dm(&quiet);
    std::string dir = programDir;
    // Adds a trailing slash, because file paths are built by appending names to dir.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    dm.MasterDBPath = dir + "DBQorvel.mdb";
    std::vector<std::string> ids;
    // Without the master database nothing is created, and the list comes back empty.
    if (!dm.ConnectDatabase(storage::kMasterConnection)) return ids;
    // A clock a minute further at every reading, so the openings have an order.
    const double start = dm.now();
    int minutes = 0;
    // Each reading returns start plus one more minute (1/1440 of a day); for example, the third
    // reading gives start + 2/1440.
    dm.setClock([start, &minutes] { return start + (minutes++) / 1440.0; });
    PatientRegistry registry(dm, quiet, dir);
    for (const Demo& d : kDemos) {
        PatientRecord r;
        r.patientID = dm.NewPatientID();
        r.name = d.name;
        // Language 1 stores the sex in Chinese characters; any other value stores English words.
        r.gender = language == 1 ? (d.male ? "男" : "女") : (d.male ? "Male" : "Female");
        // An invalid calendar date falls back to a default DateTime.
        r.birthday = DateTime::fromCalendar(d.year, d.month, d.day).value_or(DateTime());
        // Computing the age reads the stepping clock as well.
        r.age = std::to_string(AgeFromBirthday(r.birthday, DateTime(dm.now())));
        r.height = d.height;
        r.weight = d.weight;
        r.bmi = BmiText(ComputeBmi(d.weight, d.height));
        r.phone = d.phone;
        r.address = d.address;
        r.clinic = d.clinic;
        // Only patients that saved are listed, and so only they are opened below.
        if (registry.Save(SaveMode::New, r, DefaultSavePath(dir, r.name), "")) ids.push_back(r.patientID);
    }
    // Opened one after another: the first made ends up the most recent.
    PatientIndex index(dm, quiet, dir);
    // Reverse order, so the last opening is of the first identifier.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        // Every entry matching the identifier is opened, not only the first.
        for (const PatientEntry& entry : index.SearchEntries(*it)) {
            Selection selection;
            index.Open(entry, selection);
        }
    }
    return ids;
}

}  // namespace somnexa::patients

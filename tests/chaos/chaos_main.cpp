// chaos_test: throws random faults at `somnexa-tool download` and checks after
// each that nothing was half-stored and that a clean run afterwards brings the
// patient to exactly the state a clean download gives.
//
//   chaos_test [--seed S] [--budget-seconds T | --faults N [--from-step N]] [--step N] [--known KIND,...]
//              [--only KIND,... | --skip KIND,...] [--watchdog-seconds W] [--keep] [--tool PATH]
//
// --only and --skip choose the kinds drawn; a name ending in * stands for
// every kind it begins (--skip 'link-*'). A replay names the same choice.
// Without --faults the run draws faults until the time budget (default 75 s)
// is spent; --faults N runs N faults whatever the time. --step N replays one
// step of a seed. Failures of kinds named in --known are reported as KNOWN
// and do not fail the run. Every temporary folder is removed at the end, also
// after a failure (--keep leaves a failing step's folder for a look).

#include <cctype>
#include <csignal>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "child_process.h"
#include "fault_drawer.h"
#include "patient_state.h"

namespace somnexa::chaos {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Set by SIGINT and SIGTERM. The step loop checks it only before each step, so a stop lets the
// running step finish and clean up, then prints the summary and makes the run exit 1.
volatile sig_atomic_t gStop = 0;
void onStopSignal(int) { gStop = 1; }

// The identity written into the empty patient database and given to checkSoundState, so a stored
// state whose patient block lost any part of it is reported.
const PatientIdentity kIdentity{"20200101001", "Ines Marlowe", "Dr. Tomas Halvorsen"};
// Used as both user and group id when a read-only fault runs the tool as nobody.
constexpr uid_t kNobody = 65534;

struct Options {
    std::string tool = SOMNEXA_TOOL;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    double budgetSeconds = 75;
    // -1 means no fixed count, so the time budget ends the run instead.
    long long faults = -1;
    // -1 means no replay; any other value runs only that step and needs --seed.
    long long onlyStep = -1;
    long long firstStep = 1;  // a long run split over processes: each takes its own steps of one seed
    std::set<std::string> known;
    // For --only every kind not named, for --skip every kind named; the drawer never draws these.
    std::vector<FaultKind> skipped;  // from --only / --skip
    std::string choice;              // those options as given, for the replay line
    bool keep = false;
    int watchdogMs = 60000;  // a download still running then counts as hung
};

// Every patient folder holds its database under this one name, the patient id plus ".mdb".
std::string databaseName() { return kIdentity.id + ".mdb"; }

// A temporary folder removed with everything in it when it goes out of scope.
class TempRoot {
public:
    // mkdtemp fills in the XXXXXX in place and returns null on failure, leaving path_ empty, which
    // run() checks before doing anything.
    TempRoot() {
        std::string pattern = (fs::temp_directory_path() / "somnexa-chaos-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
        // The read-only faults run the tool as another user when we are root.
        if (!path_.empty()) ::chmod(path_.c_str(), 0755);
    }
    // Permissions are widened first because steps may leave files at 0444 or folders at 0555, and
    // entries inside a folder without owner write cannot be removed; errors are ignored.
    ~TempRoot() {
        if (path_.empty()) return;
        std::error_code ec;
        makeWritable(path_);
        fs::remove_all(path_, ec);
    }
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;
    const fs::path& path() const { return path_; }

    // Adds owner read, write and execute to p and everything below it, ignoring errors; the walk
    // below stops at its first error.
    static void makeWritable(const fs::path& p) {
        std::error_code ec;
        fs::permissions(p, fs::perms::owner_all, fs::perm_options::add, ec);
        if (fs::is_directory(p, ec))
            for (fs::recursive_directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }

private:
    fs::path path_;
};

// Built once by prepare and copied into each step's own folder, so no step changes these
// originals.
struct Paths {
    fs::path flash;
    fs::path emptyPatient;    // folder of a patient with nothing downloaded
    fs::path partialPatient;  // ... with some sessions
    fs::path fullPatient;     // ... with everything, as a clean download leaves it
    fs::path master;          // folder holding DBQorvel.mdb
};

struct Setup {
    Paths paths;
    PatientState clean;
    // Time of the clean full download in milliseconds, never below 50; a Kill fault takes its kill
    // time as a share of it.
    long long cleanMs = 1000;
    // Byte size of the biggest file directly in the full patient folder, handed to the drawer as a
    // limit.
    std::int64_t largestFile = 0;
    // True only when the --fault probe in prepare behaved as expected; otherwise link kinds are
    // not drawn and linkNote says why.
    bool linkFaults = false;
    std::string linkNote;
};

// When tmp is given, TMPDIR points into it, so temporary files the tool leaves behind land where a
// step can look for them. Qt runs offscreen so no display is needed.
ChildResult runTool(const Options& o, const std::vector<std::string>& words, const fs::path& tmp = {},
                    int watchdogMs = 120000) {
    ChildSpec spec;
    spec.args.push_back(o.tool);
    spec.args.insert(spec.args.end(), words.begin(), words.end());
    if (!tmp.empty()) spec.env.emplace_back("TMPDIR", tmp.string());
    spec.env.emplace_back("QT_QPA_PLATFORM", "offscreen");
    spec.watchdogMs = watchdogMs;
    return runChild(spec);
}

// A simulated download from the flash image into the patient folder's database, checked against
// the master database. Callers append --all, --session, --overwrite or --fault.
std::vector<std::string> downloadWords(const fs::path& patientFolder, const fs::path& master, const fs::path& flash) {
    return {"download",     "--simulate", flash.string(), "--patient-db", (patientFolder / databaseName()).string(),
            "--master",     (master / "DBQorvel.mdb").string()};
}

std::string firstLine(const std::string& text) {
    const auto end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

// Opens an existing database read-write without creating it and runs sql, which may hold several
// statements. On failure error gets sqlite's message, else the connection's error, else "cannot
// open".
bool sqlExec(const fs::path& database, const std::string& sql, std::string* error = nullptr) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    char* message = nullptr;
    if (ok) ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok && error) *error = message ? message : (db ? sqlite3_errmsg(db) : "cannot open");
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}

// Prints the failed setup command with its exit code, signal and first stderr line. It returns
// false so callers can return its result directly.
bool failSetup(const std::string& what, const ChildResult& r) {
    std::fprintf(stderr, "chaos: setup failed: %s (exit %d, signal %d): %s\n", what.c_str(), r.exitCode, r.signal,
                 firstLine(r.err).c_str());
    return false;
}

// Takes the "id" of each element of the "sessions" array in the tool's JSON output; text that is
// not such JSON gives an empty list.
std::vector<int> sessionIds(const std::string& json) {
    std::vector<int> ids;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    for (const auto& s : doc.object().value("sessions").toArray()) ids.push_back(s.toObject().value("id").toInt());
    return ids;
}

// Builds the fixtures every step copies: a flash image, a master database and an empty patient
// holding kIdentity. A full patient comes from a clean download, checked against a second clean
// download and for soundness. A partial patient holds every other session. Last it probes whether
// the tool takes --fault. Any failure prints why and returns false.
bool prepare(const Options& o, const fs::path& root, Setup& setup) {
    Paths& p = setup.paths;
    p.flash = root / "flash.bin";
    p.master = root / "master";
    p.emptyPatient = root / "empty";
    p.partialPatient = root / "partial";
    p.fullPatient = root / "full";
    const fs::path tmp = root / "tmp";
    for (const auto& d : {p.master, p.emptyPatient, tmp}) fs::create_directories(d);

    // The fixed seed 11 makes the same flash image on every run, so a chaos seed and step number
    // always describe the same step.
    ChildResult r = runTool(o, {"sim", "make-flash", "--out", p.flash.string(), "--nights", "2",
                                "--max-session-seconds", "600", "--seed", "11"});
    if (!r.exited || r.exitCode != 0) return failSetup("sim make-flash", r);
    r = runTool(o, {"initdb", "--master", (p.master / "DBQorvel.mdb").string()});
    if (!r.exited || r.exitCode != 0) return failSetup("initdb --master", r);
    r = runTool(o, {"initdb", "--patient", (p.emptyPatient / databaseName()).string()});
    if (!r.exited || r.exitCode != 0) return failSetup("initdb --patient", r);
    std::string error;
    // A full identity, so that a data file whose patient block lost it shows.
    if (!sqlExec(p.emptyPatient / databaseName(),
                 "insert into tPatients (PatientID, PatientName, Gender, Age, Phone, Address, DeviceName, Doctor, "
                 "Clinic) values ('" + kIdentity.id + "', '" + kIdentity.name + "', 'F', 57, '0301 5550 123', "
                 "'Lindenweg 4, Goslar', 'Nimbra-C01', '" + kIdentity.doctor + "', 'Sleep Lab North')",
                 &error)) {
        std::fprintf(stderr, "chaos: setup failed: patient identity: %s\n", error.c_str());
        return false;
    }

    // The clean download, twice from scratch: both must leave the same state,
    // or the comparison below would flag what legitimately differs.
    fs::copy(p.emptyPatient, p.fullPatient, fs::copy_options::recursive);
    auto words = downloadWords(p.fullPatient, p.master, p.flash);
    words.push_back("--all");
    r = runTool(o, words, tmp);
    if (!r.exited || r.exitCode != 0) return failSetup("clean download", r);
    // The floor of 50 ms keeps a kill time derived from it above zero when the download is very
    // fast.
    setup.cleanMs = std::max<long long>(r.elapsedMs, 50);
    const std::vector<int> ids = sessionIds(r.out);
    // At least two sessions are needed so the partial folder, holding every other one, differs
    // from both the empty and the full folder.
    if (ids.size() < 2) {
        std::fprintf(stderr, "chaos: setup failed: the clean download stored %zu sessions\n", ids.size());
        return false;
    }
    setup.clean = readPatientState(p.fullPatient.string(), databaseName());
    const fs::path second = root / "second";
    fs::copy(p.emptyPatient, second, fs::copy_options::recursive);
    words = downloadWords(second, p.master, p.flash);
    words.push_back("--all");
    r = runTool(o, words, tmp);
    if (!r.exited || r.exitCode != 0) return failSetup("second clean download", r);
    const auto again = compareStates(setup.clean, readPatientState(second.string(), databaseName()));
    fs::remove_all(second);
    if (!again.empty()) {
        std::fprintf(stderr, "chaos: two clean downloads differ: %s\n", again.front().c_str());
        return false;
    }
    // The clean state must itself pass the soundness check, or every later check against it would
    // be meaningless.
    if (const auto sound = checkSoundState(setup.clean, kIdentity); !sound.empty()) {
        std::fprintf(stderr, "chaos: the clean download is not sound: %s\n", sound.front().c_str());
        return false;
    }
    // Some of the sessions, as an earlier download of a few would leave them.
    fs::copy(p.emptyPatient, p.partialPatient, fs::copy_options::recursive);
    words = downloadWords(p.partialPatient, p.master, p.flash);
    // Every other session from the first: with five sessions ids[0], ids[2] and ids[4] are
    // downloaded.
    for (std::size_t i = 0; i < ids.size(); i += 2) {
        words.push_back("--session");
        words.push_back(std::to_string(ids[i]));
    }
    r = runTool(o, words, tmp);
    if (!r.exited || r.exitCode != 0) return failSetup("partial download", r);

    std::error_code ec;
    // Only the top level of the full folder is scanned; a size that cannot be read is ignored
    // through ec.
    for (const auto& entry : fs::directory_iterator(p.fullPatient))
        setup.largestFile = std::max<std::int64_t>(setup.largestFile, static_cast<std::int64_t>(entry.file_size(ec)));

    // Does the tool take --fault? An unknown option must fail; "busy" must make
    // the ventilator refuse.
    const fs::path probe = root / "probe";
    fs::copy(p.emptyPatient, probe, fs::copy_options::recursive);
    words = downloadWords(probe, p.master, p.flash);
    words.insert(words.end(), {"--all", "--fault", "busy"});
    r = runTool(o, words, tmp, 60000);
    fs::remove_all(probe);
    // The probe counts as working only when the tool exits non-zero and its stderr does not
    // mention "fault". Such a failure comes from the simulated busy ventilator, not from an
    // unknown option.
    setup.linkFaults = r.exited && r.exitCode != 0 && r.err.find("fault") == std::string::npos;
    if (!setup.linkFaults)
        setup.linkNote = r.exited && r.exitCode == 0 ? "the tool ignores --fault"
                                                     : "the tool does not take --fault (" + firstLine(r.err) + ")";
    // The shared temporary folder served only setup; each step makes its own.
    fs::remove_all(tmp);
    return true;
}

// ---- damage done before the faulted download ----

std::vector<fs::path> dataFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder)) {
        const auto ext = e.path().extension().string();
        if (ext == ".hidr" || ext == ".hidl") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The low bits of where pick the file modulo the file count, and the bits from 16 up drive the
// damage. Codes: 0 truncate to w mod size, 1 flip 1 to 8 bytes, 2 zero the first up to 1024 bytes,
// 3 empty the file, 4 delete it, 5 leave a junk .part file beside it. Example: where 0x30002 with
// three files picks files[2] with w = 3.
std::string damageFile(const Fault& f, const fs::path& folder) {
    const auto files = dataFiles(folder);
    if (files.empty()) return "no data file to damage";
    const fs::path file = files[f.where % files.size()];
    const auto size = static_cast<std::uint64_t>(fs::file_size(file));
    std::uint64_t w = f.where >> 16;
    switch (f.damage) {
    // Checking for zero size keeps the modulo from dividing by zero.
    case 0: fs::resize_file(file, size == 0 ? 0 : w % size); break;
    case 1: {
        std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
        const int n = 1 + static_cast<int>(w % 8);
        // Each byte's offset and flip mask come from a fresh linear congruential step of w, so a
        // fault always flips the same bytes.
        for (int i = 0; i < n && size > 0; ++i) {
            w = w * 6364136223846793005ull + 1442695040888963407ull;
            io.seekg(static_cast<std::streamoff>((w >> 20) % size));
            char c = 0;
            io.read(&c, 1);
            io.seekp(static_cast<std::streamoff>((w >> 20) % size));
            // The mask is 1 to 255, never 0, so each chosen byte is changed.
            c = static_cast<char>(c ^ (1 + (w >> 8) % 255));
            io.write(&c, 1);
        }
        break;
    }
    case 2: {
        std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
        const std::string zeros(std::min<std::uint64_t>(size, 1024), '\0');
        io.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
        break;
    }
    case 3: fs::resize_file(file, 0); break;
    case 4: fs::remove(file); break;
    case 5: {
        std::ofstream junk(file.string() + ".part", std::ios::binary);
        // The .part file holds from 0 to 8999 bytes of junk.
        junk << std::string(static_cast<std::size_t>(w % 9000), 'x');
        break;
    }
    default: break;
    }
    return file.filename().string();
}

// Reads the session ids in OpenTime order through a read-only connection and picks one by where
// modulo their count; bit 20 chooses between two variants. It returns "session <id>", or a text
// starting "damage failed" that runStep reports as a problem.
std::string damageRows(const Fault& f, const fs::path& database) {
    std::vector<long long> sessions;
    {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, "select SessionID from tSession order by OpenTime", -1, &s, nullptr) ==
                SQLITE_OK)
                while (sqlite3_step(s) == SQLITE_ROW) sessions.push_back(sqlite3_column_int64(s, 0));
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
    }
    if (sessions.empty()) return "no session to damage";
    const std::string id = std::to_string(sessions[f.where % sessions.size()]);
    // For code 0 the set bit deletes only the session's last data row instead of all of them; for
    // code 2 it also deletes the session's data rows.
    const bool some = (f.where >> 20) & 1;
    std::string sql;
    switch (f.damage) {
    case 0:
        sql = some ? "delete from tData where ID = (select max(ID) from tData where SessionID=" + id + ")"
                   : "delete from tData where SessionID=" + id;
        break;
    case 1: sql = "update tSession set WorkPress = WorkPress + 5, Times = Times - 60 where SessionID=" + id; break;
    case 2:
        sql = "delete from tSession where SessionID=" + id + (some ? "; delete from tData where SessionID=" + id : "");
        break;
    case 3:
        // A copy of the chosen session's row is inserted; SessionID is left out of the column
        // list, so the copy gets whatever id the table assigns.
        sql = "insert into tSession (OpenTime,RealTime,WorkMode,AutoOnOff,DelayPress,HotLevel,ExpPress,InspPress,"
              "MaxPress,MinPress,StartPress,EPR,ESens,ISens,WorkPress,BPM,InspTime,StartPress1,ISlop,Times) "
              "select OpenTime,RealTime,WorkMode,AutoOnOff,DelayPress,HotLevel,ExpPress,InspPress,MaxPress,"
              "MinPress,StartPress,EPR,ESens,ISens,WorkPress,BPM,InspTime,StartPress1,ISlop,Times from tSession "
              "where SessionID=" + id;
        break;
    case 4:
        // One of the first four digest rows by file name gets an all-zero hash; with fewer rows
        // than the offset no row matches and nothing changes.
        sql = "update tFileDigest set Sha256 = '" + std::string(64, '0') +
              "' where ID = (select ID from tFileDigest order by FileName limit 1 offset " +
              std::to_string((f.where >> 24) % 4) + ")";
        break;
    case 5: sql = "delete from tFileDigest"; break;
    default: break;
    }
    std::string error;
    if (!sqlExec(database, sql, &error)) return "damage failed: " + error;
    return "session " + id;
}

// ---- one step ----

// What a file holds from byte offset on.
std::string readFrom(const fs::path& file, std::uintmax_t offset) {
    // A log that does not exist yet gives an empty string.
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    in.seekg(static_cast<std::streamoff>(offset));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct StepResult {
    // runStep also sets hung and crashed, and run() sets error when a step throws.
    std::string outcome;  // stored, failed, killed
    std::string message;  // the tool's one line, when it failed
    int logLines = 0;     // log lines it wrote to standard error besides
    // Any entry makes the step a FAIL, or KNOWN when its kind was named with --known.
    std::vector<std::string> problems;
};

// lchown changes symbolic links themselves rather than what they point to; errors are ignored.
void chownTree(const fs::path& p, uid_t user, gid_t group) {
    ::lchown(p.c_str(), user, group);
    std::error_code ec;
    for (fs::recursive_directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec))
        ::lchown(it->path().c_str(), user, group);
}

// Copies the fault's prior patient and the master into dir and applies any damage. It records the
// before-state and runs the faulted download, then undoes the lock, permissions and ownership. It
// judges the outcome against the clean and before-states, then always runs a clean download and
// checks it reaches the clean state and leaves tmp empty.
StepResult runStep(const Options& o, const Setup& setup, const fs::path& dir, const Fault& f) {
    StepResult result;
    auto problem = [&](const std::string& text) { result.problems.push_back(text); };
    const Paths& p = setup.paths;
    const fs::path patient = dir / "P";
    const fs::path master = dir / "master";
    const fs::path tmp = dir / "tmp";
    fs::create_directories(tmp);
    fs::copy(f.prior == Prior::Empty     ? p.emptyPatient
             : f.prior == Prior::Partial ? p.partialPatient
                                         : p.fullPatient,
             patient, fs::copy_options::recursive);
    fs::copy(p.master, master, fs::copy_options::recursive);
    const fs::path database = patient / databaseName();

    // The note damageFile returns is ignored, so a folder with no data file to damage is not a
    // problem.
    if (f.kind == FaultKind::DamagedFile) damageFile(f, patient);
    if (f.kind == FaultKind::DamagedRows) {
        const std::string done = damageRows(f, database);
        if (done.rfind("damage failed", 0) == 0) problem("chaos: " + done);
    }
    // Kill and failure checks compare against this: what was stored before the run must survive
    // the run.
    const PatientState before = readPatientState(patient.string(), databaseName());

    const bool asNobody = f.kind == FaultKind::ReadOnly && ::geteuid() == 0;
    // The flash image is private to its maker: a tool that runs as another
    // user reads its own copy, or it would fail on the image, not on the
    // database the step makes read-only.
    fs::path flash = p.flash;
    if (asNobody) {
        flash = dir / "flash.bin";
        fs::copy_file(p.flash, flash);
    }
    // The log beside the master tells whether the ventilator's sessions were
    // read: only this run's lines count.
    const fs::path toolLog = master / "somnexa-tool.log";
    std::error_code logError;
    // The log's size before the run lets readFrom return only what this run appended; a missing
    // log counts as size 0.
    const auto logBefore = fs::exists(toolLog, logError) ? fs::file_size(toolLog, logError) : 0;

    ChildSpec spec;
    spec.args.push_back(o.tool);
    for (auto& w : downloadWords(patient, master, flash)) spec.args.push_back(w);
    spec.args.push_back("--all");
    if (f.overwrite) spec.args.push_back("--overwrite");
    if (isLinkKind(f.kind)) {
        spec.args.push_back("--fault");
        spec.args.push_back(f.linkFaults);
    }
    spec.env = {{"TMPDIR", tmp.string()}, {"QT_QPA_PLATFORM", "offscreen"}};
    spec.watchdogMs = o.watchdogMs;
    // Example: with cleanMs 2000 and killPerMille 250 the tool is killed after 500 ms.
    if (f.kind == FaultKind::Kill) spec.killAfterMs = static_cast<int>(setup.cleanMs * f.killPerMille / 1000);
    if (f.kind == FaultKind::DiskFull) spec.fileSizeLimit = f.fileSizeLimit;

    std::unique_ptr<LockHolder> lock;
    fs::path readOnly;
    if (f.kind == FaultKind::DatabaseLocked) {
        // The lock is taken on the master or the patient database before the run starts, exclusive
        // or not, and given the drawn release time.
        lock = std::make_unique<LockHolder>((f.lockMaster ? master / "DBQorvel.mdb" : database).string(),
                                            f.lockExclusive, f.lockReleaseMs);
        // Failing to take the lock is reported, but the step still runs.
        if (!lock->holding()) problem("chaos: could not take the lock: " + lock->error());
    }
    if (f.kind == FaultKind::ReadOnly) {
        // Root writes whatever the permissions say: the tool then runs as nobody.
        if (asNobody) {
            chownTree(dir, kNobody, kNobody);
            spec.user = kNobody;
            spec.group = kNobody;
            spec.env.emplace_back("HOME", tmp.string());
        }
        // Target 0 is the patient database, 1 the patient folder, any other value the master
        // database.
        readOnly = f.readOnlyTarget == 0 ? database : f.readOnlyTarget == 1 ? patient : master / "DBQorvel.mdb";
        ::chmod(readOnly.c_str(), fs::is_directory(readOnly) ? 0555 : 0444);
    }

    const ChildResult run = runChild(spec);
    const std::string runLog = readFrom(toolLog, logBefore);

    // Undone before the after-state is read and the clean re-run starts, since that run must be
    // able to write. The modes put back are 0755 or 0644, whatever they were before.
    if (lock) lock->release();
    if (!readOnly.empty()) ::chmod(readOnly.c_str(), fs::is_directory(readOnly) ? 0755 : 0644);
    // Ownership returns to this process so the re-run and the folder's removal work.
    if (asNobody) chownTree(dir, ::geteuid(), ::getegid());

    const PatientState after = readPatientState(patient.string(), databaseName());
    // Damage made before the run is not the run's doing; a damaged session a
    // download without --overwrite keeps stays as it was.
    const bool damaged = f.kind == FaultKind::DamagedFile || f.kind == FaultKind::DamagedRows;
    // The order matters: a hung run or one killed on purpose may also not have exited, so both are
    // classified before a plain crash.
    if (run.hung) {
        result.outcome = "hung";
        problem("the download still ran after " + std::to_string(spec.watchdogMs / 1000) + " s");
    } else if (run.killedByUs) {
        result.outcome = "killed";
        for (auto& d : checkPartialState(setup.clean, after, before, true)) problem("after the kill: " + d);
    } else if (!run.exited) {
        result.outcome = "crashed";
        problem("the download ended by signal " + std::to_string(run.signal) + ": " + firstLine(run.err));
    } else if (run.exitCode == 0) {
        result.outcome = "stored";
        if (damaged && !f.overwrite) {
            for (auto& d : checkPartialState(setup.clean, after, before, false)) problem("after success: " + d);
        } else {
            for (auto& d : compareStates(setup.clean, after)) problem("succeeded, but: " + d);
            for (auto& d : checkSoundState(after, kIdentity)) problem("succeeded, but: " + d);
        }
    } else {
        result.outcome = "failed";
        // The download's log lines ("somnexa.<category>: ...") may come first;
        // the rest must be the one line that says what went wrong.
        std::vector<std::string> lines;
        // Lines starting "somnexa." or four spaces are counted as log lines. Every other non-empty
        // line is a message candidate, and the last one becomes the message.
        for (std::size_t at = 0; at < run.err.size();) {
            const auto end = std::min(run.err.find('\n', at), run.err.size());
            const std::string line = run.err.substr(at, end - at);
            if (line.rfind("somnexa.", 0) == 0 || line.rfind("    ", 0) == 0) ++result.logLines;
            else if (!line.empty()) lines.push_back(line);
            at = end + 1;
        }
        const std::string prefix = "download: ";
        result.message = lines.empty() ? std::string() : lines.back();
        // The step's folder in the summary as <step>, so that equal messages count together.
        for (auto at = result.message.find(dir.string()); at != std::string::npos;
             at = result.message.find(dir.string(), at))
            result.message.replace(at, dir.string().size(), "<step>");
        // ... and a process number in a folder's name as <pid>.
        for (const std::string name : {"somnexa-download-", "somnexa-images-"})
            for (auto at = result.message.find(name); at != std::string::npos; at = result.message.find(name, at + 1)) {
                const auto digits = at + name.size();
                auto end = digits;
                while (end < result.message.size() && std::isdigit(static_cast<unsigned char>(result.message[end]))) ++end;
                // Example: "somnexa-download-4711/a" becomes "somnexa-download-<pid>/a".
                if (end > digits) result.message.replace(digits, end - digits, "<pid>");
            }
        // The message must be exactly one non-log line, starting "download: " with more than three
        // characters after it. Otherwise every line is shown, joined by " / " and cut to 600
        // characters.
        if (lines.size() != 1 || result.message.rfind(prefix, 0) != 0 || result.message.size() <= prefix.size() + 3)
        {
            std::string shown;
            for (const auto& line : lines) shown += (shown.empty() ? "" : " / ") + line;
            problem("the failure message is not one clear line: " + std::to_string(lines.size()) + " line(s) [" +
                    shown.substr(0, 600) + "]");
        }
        for (auto& d : checkPartialState(setup.clean, after, before, false)) problem("after the failure: " + d);
    }
    // A patient database or folder the tool cannot write is refused before a
    // session is read from the ventilator.
    if (f.kind == FaultKind::ReadOnly && f.readOnlyTarget != 2) {
        if (result.outcome != "failed") {
            problem("the download into a read-only patient " +
                    std::string(f.readOnlyTarget == 0 ? "database" : "folder") + " ended " + result.outcome);
        } else if (result.message.find(" written") == std::string::npos) {
            problem("the refusal does not say what cannot be written: " + result.message);
        }
        if (runLog.find("somnexa.download: download: ") != std::string::npos)
            problem("the sessions were read from the ventilator before the refusal");
    }

    // A clean run afterwards must reach the clean state. Damaged sessions are
    // only replaced when asked: that run overwrites.
    auto words = downloadWords(patient, master, p.flash);
    words.push_back("--all");
    // Without --overwrite, sessions damaged before the step would be kept and never match the
    // clean state.
    if (damaged) words.push_back("--overwrite");
    const ChildResult rerun = runTool(o, words, tmp, o.watchdogMs);
    if (!rerun.exited || rerun.exitCode != 0) {
        problem("the clean re-run failed (exit " + std::to_string(rerun.exitCode) + ", signal " +
                std::to_string(rerun.signal) + "): " + firstLine(rerun.err));
    } else {
        const PatientState final = readPatientState(patient.string(), databaseName());
        for (auto& d : compareStates(setup.clean, final)) problem("after the clean re-run: " + d);
        for (auto& d : checkSoundState(final, kIdentity)) problem("after the clean re-run: " + d);
    }
    std::error_code ec;
    // Anything still in tmp after both runs is a problem; a missing tmp folder just ends the loop
    // through ec.
    for (fs::directory_iterator it(tmp, ec), end; !ec && it != end; it.increment(ec))
        problem("after the clean re-run: left in the temporary folder: " + it->path().filename().string());
    return result;
}

// ---- the run ----

struct KindCounts {
    int steps = 0;
    std::map<std::string, int> outcomes;
    int failures = 0;
    int known = 0;
    // Failure messages after the <step> and <pid> replacements, each with how often it occurred.
    std::map<std::string, int> messages;
    int withLogLines = 0;
};

// The text ends at "Kinds:" because --help prints the kind names after it.
constexpr char kUsage[] =
    "usage: chaos_test [--seed S] [--budget-seconds T | --faults N [--from-step N]] [--step N]\n"
    "                  [--known KIND,...] [--only KIND,... | --skip KIND,...] [--watchdog-seconds W]\n"
    "                  [--keep] [--tool PATH]\n"
    "  --only/--skip choose the kinds drawn; NAME* stands for every kind beginning with NAME\n"
    "  (--skip 'link-*' leaves the link faults out). Kinds:";

// Splits on commas and drops empty items: "a,,b," gives a and b, and an empty string gives
// nothing.
std::vector<std::string> splitList(const std::string& list) {
    std::vector<std::string> items;
    for (std::size_t start = 0; start <= list.size();) {
        const auto comma = std::min(list.find(',', start), list.size());
        if (comma > start) items.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return items;
}

// The kinds a list of names and NAME* patterns stands for; false naming the
// first word that matches no kind.
bool kindsOf(const std::string& list, std::set<FaultKind>& kinds, std::string& unknown) {
    for (const std::string& word : splitList(list)) {
        // splitList never yields an empty word, so back() is defined; a lone "*" has an empty stem
        // and matches every kind.
        const bool prefix = word.back() == '*';
        const std::string stem = prefix ? word.substr(0, word.size() - 1) : word;
        bool found = false;
        for (int i = 0; i < kFaultKindCount; ++i) {
            const std::string name = kindName(static_cast<FaultKind>(i));
            if (prefix ? name.rfind(stem, 0) == 0 : name == stem) {
                kinds.insert(static_cast<FaultKind>(i));
                found = true;
            }
        }
        if (!found) {
            unknown = word;
            return false;
        }
    }
    return true;
}

// Returns false after printing the reason to stderr; --help prints the usage and kind names and
// exits 0. Conversion errors, and an option missing its value, throw inside the try and are
// reported the same way.
bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::printf("%s", kUsage);
            for (int k = 0; k < kFaultKindCount; ++k) std::printf(" %s", kindName(static_cast<FaultKind>(k)));
            std::printf("\n");
            std::exit(0);
        }
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
            return argv[++i];
        };
        try {
            if (a == "--seed") {
                o.seed = std::stoull(value());
                o.seedGiven = true;
            } else if (a == "--from-step") {
                // Clamped so a step below 1 is never drawn.
                o.firstStep = std::max(1LL, std::stoll(value()));
            } else if (a == "--step") {
                o.onlyStep = std::stoll(value());
            } else if (a == "--budget-seconds") {
                o.budgetSeconds = std::stod(value());
            } else if (a == "--faults") {
                o.faults = std::stoll(value());
            } else if (a == "--tool") {
                o.tool = value();
            } else if (a == "--watchdog-seconds") {
                o.watchdogMs = static_cast<int>(std::stod(value()) * 1000);
            } else if (a == "--only" || a == "--skip") {
                if (!o.choice.empty()) throw std::invalid_argument("give --only or --skip once");
                const std::string list = value();
                std::set<FaultKind> named;
                std::string unknown;
                if (!kindsOf(list, named, unknown)) throw std::invalid_argument("no fault kind " + unknown);
                for (int k = 0; k < kFaultKindCount; ++k) {
                    const auto kind = static_cast<FaultKind>(k);
                    // A kind is skipped for --only when it is not named and for --skip when it is,
                    // which the comparison of the two booleans expresses.
                    if ((a == "--only") != (named.count(kind) > 0)) o.skipped.push_back(kind);
                }
                if (o.skipped.size() == static_cast<std::size_t>(kFaultKindCount))
                    throw std::invalid_argument("that leaves no kind to draw");
                // The list is kept quoted so the replay line can be pasted into a shell with its *
                // patterns intact.
                o.choice = a + " '" + list + "'";
            } else if (a == "--keep") {
                o.keep = true;
            } else if (a == "--known") {
                // Split like splitList; repeated --known options add up, and the names are checked
                // in run().
                auto& into = o.known;
                std::string list = value();
                for (std::size_t start = 0; start <= list.size();) {
                    const auto comma = std::min(list.find(',', start), list.size());
                    if (comma > start) into.insert(list.substr(start, comma - start));
                    start = comma + 1;
                }
            } else {
                std::fprintf(stderr, "chaos: unknown option %s\n", a.c_str());
                return false;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "chaos: %s: %s\n", a.c_str(), e.what());
            return false;
        }
    }
    if (o.onlyStep >= 0 && !o.seedGiven) {
        std::fprintf(stderr, "chaos: --step needs the --seed it came from\n");
        return false;
    }
    return true;
}

// Exits 2 for bad options or --known names. It exits 1 when setup fails, no kind is left to draw,
// a step fails or a signal stops the run; otherwise 0.
int run(int argc, char** argv) {
    Options o;
    if (!parseOptions(argc, argv, o)) return 2;
    // A seed below 10^9 is drawn and printed first, so any run can be replayed.
    if (!o.seedGiven) o.seed = std::random_device{}() % 1'000'000'000u;
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    for (const auto* list : {&o.known}) {
        for (const auto& k : *list) {
            bool found = false;
            for (int i = 0; i < kFaultKindCount; ++i) found |= k == kindName(static_cast<FaultKind>(i));
            if (!found) {
                std::fprintf(stderr, "chaos: --known: no fault kind %s\n", k.c_str());
                return 2;
            }
        }
    }
    std::printf("chaos: seed %llu\n", static_cast<unsigned long long>(o.seed));
    std::fflush(stdout);

    TempRoot root;
    if (root.path().empty()) {
        std::fprintf(stderr, "chaos: cannot make a temporary folder\n");
        return 1;
    }
    Setup setup;
    if (!prepare(o, root.path(), setup)) return 1;
    std::printf("chaos: a clean download takes %lld ms; %zu sessions, %zu data files\n", setup.cleanMs,
                setup.clean.sessions.size(), setup.clean.files.size());
    if (!setup.linkFaults) std::printf("chaos: link faults SKIPPED: %s\n", setup.linkNote.c_str());
    std::printf("chaos: disk-full through a file-size limit (RLIMIT_FSIZE): no small file system without privileges\n");
    if (::geteuid() == 0) std::printf("chaos: running as root: read-only faults run the tool as user nobody\n");
    std::fflush(stdout);

    DrawLimits limits;
    limits.largestFile = setup.largestFile;
    limits.linkFaults = setup.linkFaults;
    limits.skipped = o.skipped;
    if (!o.choice.empty()) std::printf("chaos: kinds chosen: %s\n", o.choice.c_str());
    // Counts the kinds neither skipped nor link kinds while the tool lacks --fault; with none, no
    // step could draw a fault.
    int drawable = 0;
    for (int k = 0; k < kFaultKindCount; ++k) {
        const auto kind = static_cast<FaultKind>(k);
        if (!(isLinkKind(kind) && !limits.linkFaults) &&
            std::find(limits.skipped.begin(), limits.skipped.end(), kind) == limits.skipped.end())
            ++drawable;
    }
    if (drawable == 0) {
        std::fprintf(stderr, "chaos: no fault kind left to draw (%s)\n", setup.linkNote.c_str());
        return 1;
    }

    std::map<std::string, KindCounts> counts;
    int failures = 0;
    int knownFailures = 0;
    long long stepsRun = 0;
    const auto start = Clock::now();
    long long longestStepMs = 0;
    const long long first = o.onlyStep >= 0 ? o.onlyStep : o.firstStep;
    for (long long step = first; !gStop; ++step) {
        // In a replay the loop runs exactly one step.
        if (o.onlyStep >= 0 && step != o.onlyStep) break;
        if (o.onlyStep < 0) {
            if (o.faults >= 0) {
                if (stepsRun >= o.faults) break;
            } else {
                // The longest step so far is added so that a step which would probably overrun is
                // not started. With a 75 s budget, 70 s spent and a longest step of 6 s, the run
                // stops. The first step always runs.
                const double spent =
                    std::chrono::duration<double>(Clock::now() - start).count() + longestStepMs / 1000.0;
                if (stepsRun > 0 && spent > o.budgetSeconds) break;
            }
        }
        // The fault depends only on the seed and the step number, which is what lets --step and
        // --from-step reproduce steps.
        const Fault f = drawFault(o.seed, static_cast<std::uint64_t>(step), limits);
        const fs::path dir = root.path() / ("step-" + std::to_string(step));
        fs::create_directories(dir);
        const auto stepStart = Clock::now();
        StepResult r;
        try {
            r = runStep(o, setup, dir, f);
        } catch (const std::exception& e) {
            r.outcome = "error";
            r.problems.push_back(std::string("chaos: ") + e.what());
        }
        longestStepMs = std::max<long long>(
            longestStepMs, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stepStart).count());
        ++stepsRun;
        KindCounts& c = counts[kindName(f.kind)];
        ++c.steps;
        ++c.outcomes[r.outcome];
        if (!r.message.empty()) ++c.messages[r.message];
        if (r.logLines > 0) ++c.withLogLines;
        const bool known = o.known.count(kindName(f.kind)) > 0;
        if (!r.problems.empty()) {
            (known ? ++c.known : ++c.failures);
            (known ? ++knownFailures : ++failures);
            std::printf("%s step %lld: %s -> %s\n", known ? "KNOWN" : "FAIL", step, f.describe().c_str(),
                        r.outcome.c_str());
            for (const auto& problem : r.problems) std::printf("    %s\n", problem.c_str());
            std::printf("    replay: chaos_test --seed %llu --step %lld%s%s\n",
                        static_cast<unsigned long long>(o.seed), step, o.choice.empty() ? "" : " ",
                        o.choice.c_str());
        } else if (o.onlyStep >= 0) {
            std::printf("ok step %lld: %s -> %s %s\n", step, f.describe().c_str(), r.outcome.c_str(),
                        r.message.c_str());
        }
        std::fflush(stdout);
        std::error_code ec;
        // A passing step's folder, or any folder without --keep, is removed. With --keep a failing
        // one moves to a fixed name, replacing an earlier copy of that step. The rename's error is
        // ignored and the path is printed either way.
        if (r.problems.empty() || !o.keep) {
            TempRoot::makeWritable(dir);
            fs::remove_all(dir, ec);
        } else {
            const fs::path kept = fs::temp_directory_path() / ("somnexa-chaos-step-" + std::to_string(step));
            fs::remove_all(kept, ec);
            fs::rename(dir, kept, ec);
            std::printf("    kept in %s\n", kept.c_str());
        }
    }

    // With no step run the range prints as first..first-1.
    std::printf("chaos: seed %llu, %lld faults (steps %lld..%lld) in %.0f s\n", static_cast<unsigned long long>(o.seed),
                stepsRun, first, first + stepsRun - 1,
                std::chrono::duration<double>(Clock::now() - start).count());
    std::printf("  %-20s %6s  %-40s %s\n", "kind", "faults", "outcomes", "failures");
    for (const auto& [kind, c] : counts) {
        std::string outcomes;
        for (const auto& [name, n] : c.outcomes) outcomes += name + "=" + std::to_string(n) + " ";
        std::printf("  %-20s %6d  %-40s %d%s\n", kind.c_str(), c.steps, outcomes.c_str(), c.failures,
                    c.known ? (" (+" + std::to_string(c.known) + " known)").c_str() : "");
    }
    int noisy = 0;
    for (const auto& [kind, c] : counts) noisy += c.withLogLines;
    // Counts failed downloads that wrote log lines before their message, across all kinds.
    if (noisy > 0)
        std::printf("  NOTE: %d failed downloads wrote their log lines to standard error before the message\n", noisy);
    std::printf("  messages of the failed downloads:\n");
    std::map<std::string, int> allMessages;
    for (const auto& [kind, c] : counts)
        for (const auto& [m, n] : c.messages) allMessages[m] += n;
    for (const auto& [m, n] : allMessages) std::printf("    %5d  %s\n", n, m.c_str());
    std::printf("chaos: %d failures, %d known\n", failures, knownFailures);
    if (gStop) std::printf("chaos: stopped by a signal\n");
    // A run stopped by a signal fails even when every step it ran passed.
    return failures == 0 && !gStop ? 0 : 1;
}

}  // namespace
}  // namespace somnexa::chaos

int main(int argc, char** argv) { return somnexa::chaos::run(argc, argv); }

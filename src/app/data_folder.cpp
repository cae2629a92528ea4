#include "app/data_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "records/private_files.h"
#include "storage/master_update.h"

namespace somnexa::app {

Q_LOGGING_CATEGORY(lcDataFolder, "somnexa.datafolder")

namespace {

const QString kMaster = QStringLiteral("DBQorvel.mdb");
const QString kTemplate = QStringLiteral("Patient.mdb");

QString withSlash(QString dir) {
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

// Asked of the file system itself: permission bits say nothing about a
// read-only mount, and nothing at all for root.
bool folderWritable(const QString& dir) {
    QTemporaryFile probe(withSlash(dir) + QStringLiteral(".write-test-XXXXXX"));
    return probe.open();
}

// Copies through a temporary name, so an interrupted copy never leaves a
// file that passes for the whole database.
bool copyWhole(const QString& from, const QString& to) {
    const QString part = to + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(from, part)) return false;
    // The copy of a database holds the clinic's patients: this account's alone.
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(to);
    if (!QFile::rename(part, to)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

bool sameContent(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
    return fa.size() == fb.size() && fa.readAll() == fb.readAll();
}

}  // namespace

ProgramPaths decideProgramPaths(const QString& programDir, const QString& userDataDir) {
    ProgramPaths paths;
    const QString program = withSlash(QDir::cleanPath(programDir));
    if (QFileInfo::exists(program + QLatin1String(kPortableMarker)) && folderWritable(program)) {
        paths.portable = true;
        paths.dataDir = paths.resourceDir = program;
        return paths;
    }
    paths.dataDir = withSlash(QDir::cleanPath(userDataDir));
    const QString share = withSlash(QDir::cleanPath(program + QStringLiteral("../share/somnexa")));
    const bool besideExecutable = QFileInfo::exists(program + kMaster) || !QFileInfo::exists(share + kMaster);
    paths.resourceDir = besideExecutable ? program : share;
    return paths;
}

ProgramPaths currentProgramPaths() {
    return decideProgramPaths(QCoreApplication::applicationDirPath(),
                              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

bool prepareDataFolder(const ProgramPaths& paths, QString& error) {
    const QString dir = paths.dataDir;
    // A portable data folder is the program's own folder: it is made if
    // missing, but its mode is the installer's; what the program keeps in it
    // is private all the same (tightenDataFolder).
    const bool made = paths.portable ? QDir().mkpath(dir) : makePrivateFolders(dir.toStdString());
    if (dir.isEmpty() || !made || !QFileInfo(dir).isDir()) {
        error = QStringLiteral("The data folder %1 cannot be created.").arg(QDir::toNativeSeparators(dir));
        return false;
    }
    if (!folderWritable(dir)) {
        error = QStringLiteral("The data folder %1 cannot be written.").arg(QDir::toNativeSeparators(dir));
        return false;
    }
    if (paths.portable) return true;  // the shipped files are already in place
    const QString shippedMaster = paths.resourceDir + kMaster;
    const QString shippedTemplate = paths.resourceDir + kTemplate;
    if (!QFileInfo::exists(shippedMaster) || !QFileInfo::exists(shippedTemplate)) {
        error = QStringLiteral("The program's databases are missing from %1; install the program again.")
                    .arg(QDir::toNativeSeparators(paths.resourceDir));
        return false;
    }
    const QString master = dir + kMaster;
    if (QFileInfo::exists(master)) {
        std::string why;
        const auto result =
            storage::updateMasterDatabase(master.toStdString(), shippedMaster.toStdString(), why);
        if (result != storage::MasterUpdate::Updated) {
            error = QString::fromStdString(why);
            return false;
        }
    } else if (!copyWhole(shippedMaster, master)) {
        error = QStringLiteral("The database %1 cannot be written.").arg(QDir::toNativeSeparators(master));
        return false;
    }
    // The template holds no rows of the clinic's: the shipped one always wins.
    const QString patientTemplate = dir + kTemplate;
    if (!sameContent(shippedTemplate, patientTemplate) && !copyWhole(shippedTemplate, patientTemplate)) {
        error = QStringLiteral("The database %1 cannot be written.").arg(QDir::toNativeSeparators(patientTemplate));
        return false;
    }
    if (!makePrivateFolders((dir + QStringLiteral("Patients")).toStdString())) {
        error = QStringLiteral("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(dir + QStringLiteral("Patients")));
        return false;
    }
    return true;
}

namespace {

// What the program keeps directly in a portable program folder, beside the
// executable and the libraries, which keep their modes.
bool portableDataFile(const QString& name) {
    static const QStringList kinds = {QStringLiteral("*.mdb"), QStringLiteral("*.mdb-journal"),
                                      QStringLiteral("*.mdb-wal"), QStringLiteral("*.mdb-shm"),
                                      QStringLiteral("*.ini"), QStringLiteral("*.part"),
                                      QStringLiteral("somnexa.log*")};
    for (const QString& kind : kinds)
        if (QDir::match(kind, name)) return true;
    // temporary images of a download: a bare GUID
    return name.size() == 36 && name.count(QLatin1Char('-')) == 4;
}

}  // namespace

Tightening tightenDataFolder(const ProgramPaths& paths) {
    const std::string dir = QDir::cleanPath(paths.dataDir).toStdString();
    if (!paths.portable) return tightenTree(dir);
    Tightening result;
    const QDir folder(paths.dataDir);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (portableDataFile(name)) tightenEntry(folder.filePath(name).toStdString(), result);
    }
    const std::string patients = folder.filePath(QStringLiteral("Patients")).toStdString();
    const Tightening below = tightenTree(patients);
    result.files += below.files;
    result.folders += below.folders;
    result.leftOpen.insert(result.leftOpen.end(), below.leftOpen.begin(), below.leftOpen.end());
    return result;
}

QStringList secureDataFolder(const ProgramPaths& paths) {
    const Tightening t = tightenDataFolder(paths);
    const QString dir = QDir::toNativeSeparators(QDir::cleanPath(paths.dataDir));
    if (t.files + t.folders > 0) {
        qCInfo(lcDataFolder, "made %d files and %d folders in %s readable only by this account", t.files, t.folders,
               qPrintable(dir));
    }
    QStringList open;
    for (const std::string& folder : t.leftOpen) {
        open << QDir::toNativeSeparators(QString::fromStdString(folder));
        qCWarning(lcDataFolder, "%s holds patient data other accounts can read, and it cannot be changed",
                  qPrintable(open.back()));
    }
    return open;
}

}  // namespace somnexa::app

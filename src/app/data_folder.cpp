#include "app/data_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "storage/master_update.h"

namespace somnexa::app {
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
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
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
    if (dir.isEmpty() || !QDir().mkpath(dir) || !QFileInfo(dir).isDir()) {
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
    if (!QDir().mkpath(dir + QStringLiteral("Patients"))) {
        error = QStringLiteral("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(dir + QStringLiteral("Patients")));
        return false;
    }
    return true;
}

}  // namespace somnexa::app

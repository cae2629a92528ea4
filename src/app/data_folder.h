#pragma once
// Where the program's files live. Two folders:
//   the data folder, written by the program: the master database
//     DBQorvel.mdb, the patient template Patient.mdb, "Patients", grid.ini,
//     temporary images, the single-instance lock and the log;
//   the resource folder, only read: face.rcc, help.html, Loading1.gif and
//     the shipped databases copied into a new data folder.
// A portable program folder (writable and holding a file "portable", as the
// build folder does) is both. An installed program keeps its data in the
// user's data location and reads its resources from beside the executable or
// from the installation's share/somnexa.

#include <QString>
#include <QStringList>

#include "records/private_files.h"

namespace somnexa::app {

inline constexpr const char* kPortableMarker = "portable";

struct ProgramPaths {
    QString dataDir;      // with a trailing '/'
    QString resourceDir;  // with a trailing '/'
    bool portable = false;
};

// programDir: the executable's folder; userDataDir: the user's data location
// for this program (QStandardPaths::AppDataLocation).
ProgramPaths decideProgramPaths(const QString& programDir, const QString& userDataDir);

// The paths of the running program.
ProgramPaths currentProgramPaths();

// Makes the data folder ready for a start: created, checked writable, the
// shipped databases copied in on the first start, and an existing master
// database brought up to date. false with a sentence for the user in error
// when the program cannot run on it; nothing is changed then.
// Every folder it makes is 0700 and every file 0600 (records/private_files.h).
bool prepareDataFolder(const ProgramPaths& paths, QString& error);

// Takes other accounts' access from what the program keeps in the data
// folder and this account owns: the whole folder of an installed program; in
// a portable program folder its databases, settings, log, temporary images
// and the Patients folder, not the program's own files.
Tightening tightenDataFolder(const ProgramPaths& paths);

// tightenDataFolder at a start, with a line in the program's log saying what
// it changed; the folders it had to leave open are returned (and logged) for
// the user to be told.
QStringList secureDataFolder(const ProgramPaths& paths);

}  // namespace somnexa::app

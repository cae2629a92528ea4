#pragma once
// Brings the master database of a data folder up to date with the master
// database the program ships, without losing what the clinic entered.
//
// The user's rows stay: patients (tPatients), viewing history (SeeLog),
// options (sysOption: only options the data folder lacks are added) and chart
// definitions (tDiagram: the user may have edited them; only definitions of a
// chart the data folder lacks are added). Every other table holds the
// program's own configuration (translations, toolbars, event and column
// definitions) and is replaced by the shipped rows. Missing tables, columns
// and indexes are created. All of it happens in one transaction.

#include <string>

namespace somnexa::storage {

enum class MasterUpdate {
    Updated,  // brought up to date (or already was)
    Newer,    // written by a newer program: nothing was changed
    Failed,   // could not be read or written: nothing was changed
};

// The layout version stored in a master database; -1 when it cannot be read.
int masterLayoutVersion(const std::string& path);

// error: a sentence for the user when the result is not Updated.
MasterUpdate updateMasterDatabase(const std::string& dataMaster, const std::string& shippedMaster, std::string& error);

}  // namespace somnexa::storage

#pragma once
// Finds the files of SQL-free folders (layer_table.h) that use the database
// layer's statement execution: ExecSQL, the transactions of the data module,
// a connection's run/begin/commit/rollback, a query object, or the engine's C
// interface. Comments do not count.

#include <filesystem>
#include <string_view>
#include <vector>

#include "include_check.h"

namespace somnexa::layering {

std::vector<Violation> checkSqlUse(const std::filesystem::path& srcRoot, const std::vector<std::string_view>& sqlFree);

}  // namespace somnexa::layering

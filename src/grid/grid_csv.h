// The grid as comma-separated (or tab-separated) text: what the command line prints of it.
#pragma once

#include "framework/csv.h"

#include <string>

class CGridCtrl;

namespace csv {

// Every cell of the grid, the fixed rows and columns included, decoded to UTF-8, one record a row.
std::string FromGrid(const CGridCtrl& grid, const Dialect& dialect = {});

} // namespace csv

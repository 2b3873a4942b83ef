// The grid as comma-separated (or tab-separated) text: what the command line prints of it.
#pragma once

#include "framework/csv.h"

#include <string>

class CGridCtrl;

namespace csv {

// Which rows: all of them, or those a filter leaves shown.
enum class GridRows { All, Shown };

// Every cell of the grid's rows, the fixed rows and columns included, decoded to UTF-8, one record a row.
std::string FromGrid(const CGridCtrl& grid, GridRows rows = GridRows::All, const Dialect& dialect = {});

} // namespace csv

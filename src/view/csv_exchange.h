// What a CSV import did: either refused whole (nothing changed) or done, with its counts. A file whose
// lines do not each find their own row is refused.
#pragma once

#include <string>
#include <vector>

struct CsvImportResult {
    bool refused = false;
    std::string refusal;   // why, when refused (a message for the user)
    bool cancelled = false;   // the user cancelled the reading of the lines: nothing changed

    int cellsChanged = 0;
    int rowsChanged = 0;

    // The one message that reports the import.
    std::string Report() const;
};

#pragma once
// What the window shows at the end of Frissítés: the outcome of updateHistory (historyupdate.h)
// turned into its box, one entry an outcome. A new outcome gets its text in textio/messages.h and
// its line here.

#include "analysis/historyupdate.h"
#include "textio/report.h"

namespace keno {

// Written: "115 új húzás: 10000–10114 (utolsó: 2025.08.29.)"; Cancelled: nothing; every other
// outcome: the box that says what was refused or failed, naming r.path.
Report updateReport(const UpdateResult &r);

} // namespace keno

#pragma once
// What the window shows at the end of Frissítés: the outcome of updateHistory (historyupdate.h)
// turned into its box, one entry an outcome. A new outcome gets its text in textio/messages.h and
// its line here.

#include "analysis/historyupdate.h"
#include "textio/report.h"

namespace keno {

// Written: "115 új húzás: 10000–10114 (utolsó: 2025.08.29.)", with the lines about List1's rows
// in the new draws when the update counted them (listCheck); Cancelled: nothing; every other
// outcome: the box that says what was refused or failed, naming r.path.
Report updateReport(const UpdateResult &r);
// The same with r.path written as shown (a download's address, which is no file's path).
Report updateReport(const UpdateResult &r, const std::string &shown);

} // namespace keno

#pragma once
// Saving the result list as the next numbered list file, lista001.txt, lista002.txt, ...

#include "textio/rowbuffer.h"

#include <QString>

namespace keno {

struct SaveOutcome {
    bool ok = false;
    int number = 0;  // the number in the file name
    QString path;    // full path, native separators
    QString reason;  // why it failed
};

// Name of list file number n: "lista" + three digits + ".txt".
QString listFileName(int n);

// Writes every row followed by CR LF to the first list file numbered above lastNumber that does
// not exist yet, so that no list saved before, in this run or an earlier one, is replaced. The
// file appears complete or not at all.
SaveOutcome saveList(const QString &folder, int lastNumber, const RowBuffer &rows);

} // namespace keno

#pragma once
// Saving as the next numbered file: lista001.txt, lista002.txt, ... for result lists and
// osszesito001.csv, ... for the overview.

#include "textio/rowbuffer.h"

#include <QString>

#include <functional>
#include <string_view>

namespace keno {

struct SaveOutcome {
    bool ok = false;
    int number = 0;  // the number in the file name
    QString path;    // full path, native separators
    QString reason;  // why it failed
};

// stem + three digits + suffix: numberedFileName("lista", 7, ".txt") is "lista007.txt".
QString numberedFileName(const QString &stem, int n, const QString &suffix);
// Name of list file number n: "lista" + three digits + ".txt".
QString listFileName(int n);

// Hands the file's bytes on, in pieces; false when they could not be written.
using ByteSink = std::function<bool(std::string_view)>;

// Writes what produce hands to the sink into the first file stem + number + suffix numbered above
// lastNumber that does not exist yet. The file is written aside and then given its name by a rename
// that never replaces a file: one that appears meanwhile, from another copy of the program, say,
// makes the save take the next number. So no file saved before is replaced, and the file appears
// complete or not at all.
SaveOutcome saveNumbered(const QString &folder, const QString &stem, const QString &suffix, int lastNumber,
                         const std::function<bool(const ByteSink &)> &produce);

// Every row followed by CR LF, as the next free list file.
SaveOutcome saveList(const QString &folder, int lastNumber, const RowBuffer &rows);

} // namespace keno

#pragma once
// Saving as the next numbered file: lista001.txt, lista002.txt, ... for result lists and
// osszesito001.csv, ... for the overview; and the counters that tell the next number.

#include "textio/outputfile.h"
#include "textio/rowbuffer.h"

#include <QString>

#include <array>
#include <functional>
#include <string_view>

namespace keno {

// stem + three digits + suffix: numberedFileName("lista", 7, ".txt") is "lista007.txt".
QString numberedFileName(const QString &stem, int n, const QString &suffix);
// Name of list file number n: "lista" + three digits + ".txt".
QString listFileName(int n);

// How the file gets its name: see keno::NewFileWay. Tests choose the later ways to try them.
using SaveWay = NewFileWay;

// Writes what produce hands to the sink into the first file stem + number + suffix numbered above
// lastNumber that does not exist yet. The file is written aside, flushed to the disk, then given
// its name by a step that never replaces a file (one that appears meanwhile, from another copy of
// the program, say, makes the save take the next number), and the folder is flushed too. Only then
// is the save reported done: the file appears complete or not at all, even after a power cut, and
// no file saved before is replaced. It gets the mode an ordinary new file gets.
// flushToDisk false leaves out the flushes, for the benchmark to tell what they cost.
SaveOutcome saveNumbered(const QString &folder, const QString &stem, const QString &suffix, int lastNumber,
                         const std::function<bool(const ByteSink &)> &produce, SaveWay way = SaveWay::Best,
                         bool flushToDisk = true);

// Every row followed by CR LF, as the next free list file.
SaveOutcome saveList(const QString &folder, int lastNumber, const RowBuffer &rows, bool flushToDisk = true);

// The numbered saves of one run of the program: for each kind of file the number of its last
// save, so that the next save of that kind tries the number above it (and the first free one from
// there: a number another copy of the program took meanwhile is passed over). A save that fails
// leaves the number as it was, so that the next try takes the same free name.
class SaveCounter {
public:
    enum class Kind { List, Overview, Numbers, Payout, Draws };

    // Runs save with the number of the last save of its kind, and keeps the number it saved under.
    SaveOutcome save(Kind kind, const std::function<SaveOutcome(int lastNumber)> &save);
    int last(Kind kind) const { return last_[static_cast<std::size_t>(kind)]; }

private:
    std::array<int, 5> last_{};
};

// Removes the save's temporary files in folder that are older than an hour: what a save cut short
// by a crash left behind, where no file without a name could be written.
void removeStaleTemporaries(const QString &folder);

} // namespace keno

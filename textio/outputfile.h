#pragma once
// Writing a file that must reach the disk whole or not at all. Two kinds: a new file that never
// replaces one (writeNewFile: the numbered saves, the sample data's copies), and the history's
// output file, which replaces KENO.OLD (OutputFile). Both write aside under the one kind of
// temporary name (".keno-eletut-" + hex + ".tmp"), flush to the disk, then give the file its name
// and flush the folder.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace keno {

// An open file written in large blocks and flushed to the disk at the end; the reason of the call
// that failed is kept. It does not own the file.
class BlockWriter {
public:
#if defined(_WIN32)
    using Handle = void *;
#else
    using Handle = int;
#endif
    explicit BlockWriter(Handle file, std::size_t blockSize = std::size_t{1} << 20) : file_(file), block_(blockSize)
    {
        buffer_.reserve(blockSize);
    }
    bool put(std::string_view bytes);
    // Writes what is buffered, then, with toDisk, flushes the file to the disk.
    bool finish(bool toDisk = true);
    const std::string &reason() const { return reason_; }

private:
    bool writeOut(const char *p, std::size_t n);

    Handle file_;
    std::size_t block_;
    std::string buffer_;
    std::string reason_;
    bool failed_ = false;
};

// How writeNewFile gives the file its name; every way refuses to replace a file. Best tries them in
// turn, as far as the file system allows:
//  1. a file without a name in the folder (O_TMPFILE), linked to its name: a crash leaves nothing;
//  2. a temporary name, renamed with renameat2(RENAME_NOREPLACE);
//  3. a temporary name, hard-linked to the name, then the temporary name removed;
//  4. the name made first, empty, with O_CREAT | O_EXCL, and the temporary renamed over it (a FAT
//     disk mounted through FUSE has none of the others). A crash at the wrong moment leaves an
//     empty file of the name, never a half-written one.
// A crash in the ways 2-4 may leave a temporary (see removeStaleTemporaries). The other ways are
// for tests: NamedTemporary starts at way 2, as where files without a name cannot be made;
// Placeholder meets ways 1-3 refused with the errors of such a FUSE disk, and so do OutputFile and
// replaceWithCopyOf: no hard links, and no mode kept (fchmod answers ENOSYS).
enum class NewFileWay { Best, NamedTemporary, Placeholder };

class OutputFile {
public:
    explicit OutputFile(NewFileWay way = NewFileWay::Best) : way_(way) {}
    ~OutputFile(); // an unfinished file is removed
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Creates a new file of a temporary name of the program's own in folder; a tag (see
    // updateTemporaryTag) goes into the name.
    bool create(const std::filesystem::path &folder, std::string &reason, std::string_view tag = {});
    // Gives the file these permission bits (an existing file's, kept by its replacement); nothing
    // where files have none. A file system that cannot keep a mode (a FAT disk: ENOSYS, EPERM,
    // ENOTSUP) is no failure: the file then has the mode that disk gives every file, and
    // modeKept() says so.
    bool setMode(unsigned mode);
    bool modeKept() const { return modeKept_; }
    bool write(std::string_view bytes);
    // Writes what is buffered and flushes the file to the disk.
    bool finish();
    // Puts the finished file in place of target (replacing it) and flushes the folder. After this
    // the file is no longer this object's.
    bool replace(const std::filesystem::path &target);
    const std::filesystem::path &path() const { return path_; }
    // Why the last step failed, of the call that failed.
    const std::string &reason() const { return reason_; }

private:
    void close();

#if defined(_WIN32)
    void *handle_ = nullptr;
#else
    int fd_ = -1;
#endif
    std::filesystem::path path_;
    std::optional<BlockWriter> writer_;
    std::string reason_;
    NewFileWay way_;
    bool failed_ = false;
    bool placed_ = false;
    bool modeKept_ = true;
};

// Whether target could be replaced now: on Windows a file that another program holds open cannot
// be (with or without sharing for deletion), and that is told before anything is changed. Always
// true elsewhere, where a rename replaces an open file.
bool replaceable(const std::filesystem::path &target, std::string &reason);

// Writes a copy of `original` as `copy`, complete, unless a file of that name exists: a file is
// never replaced. False when the copy could not be made (reason) or the name was taken.
bool copyIfAbsent(const std::filesystem::path &original, const std::filesystem::path &copy, std::string &reason);

// The temporary names OutputFile uses: ".keno-eletut-" + tag + hex + ".tmp".
bool isProgramTemporary(std::string_view fileName);

// The tag of the update's temporaries. Only an update makes them, and only while it holds the
// folder's UpdateLock, so any found by the holder are a killed run's and go.
inline constexpr std::string_view updateTemporaryTag = "update-";
bool isUpdateTemporary(std::string_view fileName);
void removeUpdateTemporaries(const std::filesystem::path &folder);

// Removes every temporary of the program in folder that no writer holds: each writer keeps a lock
// on its temporary while it writes (on Windows the file is open without sharing), so only what a
// killed run left goes, whatever its age. Where files cannot be locked, only those older than an
// hour. For a start that holds the folder's UpdateLock (no update, no paytable save running).
void removeUnheldTemporaries(const std::filesystem::path &folder);

// Makes folder and the folders above it that are missing. False with the reason of the step that
// failed (a file in the way of a folder among them).
bool makeFolders(const std::filesystem::path &folder, std::string &reason);

// One update of a folder at a time: an exclusive lock held while the object lives (flock on the
// folder itself; on Windows a lock file opened without sharing and deleted on close, so nothing is
// left behind even when the program is killed).
class UpdateLock {
public:
    UpdateLock() = default;
    ~UpdateLock();
    UpdateLock(const UpdateLock &) = delete;
    UpdateLock &operator=(const UpdateLock &) = delete;

    // False with busy set when another update holds it, else with reason. Where the file system
    // has no locks at all, the update goes on without one.
    bool acquire(const std::filesystem::path &folder, bool &busy, std::string &reason);

private:
#if defined(_WIN32)
    void *handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};


// Hands a file's bytes on, in pieces; false when they could not be written.
using ByteSink = std::function<bool(std::string_view)>;


struct NewFile {
    bool ok = false;
    bool namesUsedUp = false;    // nextName had no further name to offer
    std::filesystem::path path;  // the name the file got, or the last one tried
    std::string reason;          // why it failed, of the call that failed
};

// A numbered save (lista007.txt, osszesito001.csv, ...), as the window reports it (saveReport).
struct SaveOutcome {
    bool ok = false;
    int number = 0;             // the number in the file name
    std::filesystem::path path; // the file, or the last name tried
    std::string reason;         // why it failed
};

// Writes what produce hands to the sink as a new file in folder, named by the first name that
// nextName offers (a file name within folder; nothing when it has none left) that no file holds
// when the file is given its name: one that appears meanwhile is never replaced, and the next name
// is asked for. The file is written aside and flushed before it gets its name, and the folder
// after; it gets the mode an ordinary new file gets. flushToDisk false leaves out the flushes,
// for the benchmark to tell what they cost.
NewFile writeNewFile(const std::filesystem::path &folder,
                     const std::function<std::optional<std::filesystem::path>()> &nextName,
                     const std::function<bool(const ByteSink &)> &produce, NewFileWay way = NewFileWay::Best,
                     bool flushToDisk = true);

// Makes `copy` a file of exactly the bytes of `original` (a hard link where the file system has
// them, else a flushed copy), put in place by a rename that replaces what was there. Where copy is
// already a second name of original, nothing is done.
bool replaceWithCopyOf(const std::filesystem::path &original, const std::filesystem::path &copy, std::string &reason,
                       NewFileWay way = NewFileWay::Best);

} // namespace keno

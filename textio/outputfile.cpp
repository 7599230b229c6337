#include "outputfile.h"

#include "textio/messages.h"
#include "textio/reasons.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <random>
#include <system_error>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>
#endif

namespace keno {

namespace {

constexpr std::string_view temporaryPrefix = ".keno-eletut-";
constexpr std::string_view temporarySuffix = ".tmp";
constexpr std::size_t bufferSize = std::size_t{1} << 20;

std::string temporaryName(std::string_view tag = {})
{
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char hex[17];
    const std::uint64_t n = random();
    for (int i = 0; i < 16; ++i)
        hex[i] = "0123456789abcdef"[(n >> (4 * i)) & 0xF];
    hex[16] = 0;
    return std::string(temporaryPrefix) + std::string(tag) + hex + std::string(temporarySuffix);
}

#if !defined(_WIN32)
bool syncFolder(const std::filesystem::path &folder, std::string &reason)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        reason = errnoReason(errno, FileAccess::Write);
        return false;
    }
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    if (!ok)
        reason = errnoReason(errno, FileAccess::Write);
    ::close(fd);
    return ok;
}

// A new temporary of the program's in the folder open as dirFd (its name in name), locked by its
// writer for as long as the descriptor is open (see removeUnheldTemporaries). -1 with errno.
int createTemporary(int dirFd, std::string_view tag, std::string &name)
{
    for (;;) {
        name = temporaryName(tag);
        const int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        // Where files cannot be locked, the cleanup goes by age alone. A cleanup that locked the
        // file between its making and this holds it or has removed its name: another is made.
        int locked = 0;
        while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        struct stat st {};
        if ((locked != 0 && errno == EWOULDBLOCK) || (::fstat(fd, &st) == 0 && st.st_nlink == 0)) {
            ::close(fd);
            continue;
        }
        return fd;
    }
}
#endif

#if !defined(_WIN32)
// A file system that cannot keep a mode: a FAT disk (through FUSE: ENOSYS; mounted for another
// owner: EPERM), or one without modes at all.
bool keepsNoModes(int code) { return code == ENOSYS || code == EPERM || code == ENOTSUP || code == EOPNOTSUPP; }
#endif

} // namespace

bool isProgramTemporary(std::string_view fileName)
{
    return fileName.size() > temporaryPrefix.size() + temporarySuffix.size() && fileName.substr(0, temporaryPrefix.size()) == temporaryPrefix
        && fileName.substr(fileName.size() - temporarySuffix.size()) == temporarySuffix;
}

bool isUpdateTemporary(std::string_view fileName)
{
    return isProgramTemporary(fileName) && fileName.substr(temporaryPrefix.size(), updateTemporaryTag.size()) == updateTemporaryTag;
}

void removeUpdateTemporaries(const std::filesystem::path &folder)
{
    std::error_code ec;
    std::vector<std::filesystem::path> found;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (isUpdateTemporary(it->path().filename().string()))
            found.push_back(it->path());
    for (const auto &path : found)
        std::filesystem::remove(path, ec);
}

void removeUnheldTemporaries(const std::filesystem::path &folder)
{
    std::error_code ec;
    std::vector<std::filesystem::path> found;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (isProgramTemporary(it->path().filename().string()))
            found.push_back(it->path());
    for (const auto &path : found) {
#if defined(_WIN32)
        // A writer holds its temporary open without sharing: deleting it fails meanwhile.
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec)))
            DeleteFileW(path.c_str());
#else
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const bool old = st.st_mtime < std::time(nullptr) - 3600;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        bool unheld = false;
        if (fd >= 0) {
            // Held only while its writer writes; where files take no locks, age alone tells.
            unheld = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? true : errno != EWOULDBLOCK && old;
        } else {
            unheld = old;
        }
        if (unheld)
            ::unlink(path.c_str());
        if (fd >= 0)
            ::close(fd); // the lock goes with it
#endif
    }
}

bool makeFolders(const std::filesystem::path &folder, std::string &reason)
{
    // The deepest folder that is there, then the missing ones below it, one by one.
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path at = folder;;) {
#if defined(_WIN32)
        const DWORD attributes = GetFileAttributesW(at.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
                reason = windowsReason(ERROR_DIRECTORY, FileAccess::Write);
                return false;
            }
            break;
        }
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
            reason = windowsReason(code, FileAccess::Write);
            return false;
        }
#else
        struct stat st {};
        if (::stat(at.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                reason = errnoReason(ENOTDIR, FileAccess::Write);
                return false;
            }
            break;
        }
        if (errno != ENOENT) {
            reason = errnoReason(errno, FileAccess::Write);
            return false;
        }
#endif
        missing.push_back(at);
        const std::filesystem::path up = at.parent_path();
        if (up.empty() || up == at)
            break;
        at = up;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
#if defined(_WIN32)
        if (!CreateDirectoryW(it->c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            reason = windowsReason(GetLastError(), FileAccess::Write);
            return false;
        }
#else
        if (::mkdir(it->c_str(), 0777) != 0 && errno != EEXIST) {
            reason = errnoReason(errno, FileAccess::Write);
            return false;
        }
#endif
    }
    return true;
}

UpdateLock::~UpdateLock()
{
#if defined(_WIN32)
    if (handle_)
        CloseHandle(static_cast<HANDLE>(handle_));
#else
    if (fd_ >= 0)
        ::close(fd_); // the lock goes with the descriptor
#endif
}

bool UpdateLock::acquire(const std::filesystem::path &folder, bool &busy, std::string &reason)
{
    busy = false;
#if defined(_WIN32)
    const std::filesystem::path lockFile = folder / ".keno-eletut-update.lock";
    HANDLE h = CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        // Held, or being deleted by the holder that has just closed it.
        busy = code == ERROR_SHARING_VIOLATION || (code == ERROR_ACCESS_DENIED && std::filesystem::exists(lockFile));
        if (!busy)
            reason = windowsReason(code, FileAccess::Write);
        return false;
    }
    handle_ = h;
    return true;
#else
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        reason = errnoReason(errno, FileAccess::Write);
        return false;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        const int code = errno;
        if (code == EWOULDBLOCK) {
            ::close(fd);
            busy = true;
            return false;
        }
        // A file system without locks (some network and FUSE ones): an update alone, as before.
        ::close(fd);
        return true;
    }
    fd_ = fd;
    return true;
#endif
}

OutputFile::~OutputFile()
{
    close();
    if (!placed_ && !path_.empty()) {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
}

void OutputFile::close()
{
#if defined(_WIN32)
    if (handle_)
        CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
#else
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
#endif
}

bool OutputFile::setMode(unsigned mode)
{
#if defined(_WIN32)
    (void)mode;
    return true;
#else
    if (fd_ < 0) {
        reason_ = errnoReason(EBADF, FileAccess::Write);
        failed_ = true;
        return false;
    }
    const int code = way_ == NewFileWay::Placeholder ? ENOSYS : ::fchmod(fd_, static_cast<mode_t>(mode)) == 0 ? 0 : errno;
    if (code == 0)
        return true;
    if (keepsNoModes(code)) {
        modeKept_ = false;
        return true;
    }
    reason_ = errnoReason(code, FileAccess::Write);
    failed_ = true;
    return false;
#endif
}

bool OutputFile::create(const std::filesystem::path &folder, std::string &reason, std::string_view tag)
{
#if defined(_WIN32)
    for (;;) {
        // Opened without sharing: a start's cleanup cannot remove it while it is written.
        const std::filesystem::path candidate = folder / temporaryName(tag);
        HANDLE h = CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS)
                continue;
            reason = windowsReason(code, FileAccess::Write);
            return false;
        }
        handle_ = h;
        writer_.emplace(h, bufferSize);
        path_ = candidate;
        return true;
    }
#else
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string name;
    const int fd = dirFd < 0 ? -1 : createTemporary(dirFd, tag, name);
    const int code = errno;
    if (dirFd >= 0)
        ::close(dirFd);
    if (fd < 0) {
        reason = errnoReason(code, FileAccess::Write);
        return false;
    }
    fd_ = fd;
    writer_.emplace(fd, bufferSize);
    path_ = folder / name;
    return true;
#endif
}

bool BlockWriter::writeOut(const char *p, std::size_t n)
{
    while (n > 0 && !failed_) {
#if defined(_WIN32)
        DWORD written = 0;
        if (!WriteFile(static_cast<HANDLE>(file_), p, static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30)), &written, nullptr)) {
            reason_ = windowsReason(GetLastError(), FileAccess::Write);
            failed_ = true;
            break;
        }
#else
        const ssize_t written = ::write(file_, p, std::min<std::size_t>(n, std::size_t{1} << 30));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            reason_ = errnoReason(errno, FileAccess::Write);
            failed_ = true;
            break;
        }
#endif
        p += written;
        n -= static_cast<std::size_t>(written);
    }
    return !failed_;
}

bool BlockWriter::put(std::string_view bytes)
{
    if (failed_)
        return false;
    if (buffer_.size() + bytes.size() > block_) {
        if (!writeOut(buffer_.data(), buffer_.size()))
            return false;
        buffer_.clear();
    }
    if (bytes.size() >= block_)
        return writeOut(bytes.data(), bytes.size());
    buffer_.append(bytes);
    return true;
}

bool BlockWriter::finish(bool toDisk)
{
    if (failed_ || !writeOut(buffer_.data(), buffer_.size()))
        return false;
    buffer_.clear();
    if (!toDisk)
        return true;
#if defined(_WIN32)
    if (!FlushFileBuffers(static_cast<HANDLE>(file_))) {
        reason_ = windowsReason(GetLastError(), FileAccess::Write);
        failed_ = true;
    }
#else
    if (::fsync(file_) != 0) {
        reason_ = errnoReason(errno, FileAccess::Write);
        failed_ = true;
    }
#endif
    return !failed_;
}

bool OutputFile::write(std::string_view bytes)
{
    if (failed_ || !writer_)
        return false;
    if (!writer_->put(bytes)) {
        reason_ = writer_->reason();
        failed_ = true;
    }
    return !failed_;
}

bool OutputFile::finish()
{
    if (failed_ || !writer_)
        return false;
    if (!writer_->finish()) {
        reason_ = writer_->reason();
        failed_ = true;
    }
    close();
    return !failed_;
}

bool OutputFile::replace(const std::filesystem::path &target)
{
    if (failed_)
        return false;
#if defined(_WIN32)
    // Replaces a file that a reader holds open with sharing for deletion; fails, and says so,
    // when another program holds it without.
    if (!MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        reason_ = windowsReason(GetLastError(), FileAccess::Write);
        return false;
    }
    placed_ = true;
    return true;
#else
    if (::rename(path_.c_str(), target.c_str()) != 0) {
        reason_ = errnoReason(errno, FileAccess::Write);
        return false;
    }
    placed_ = true;
    return syncFolder(target.parent_path(), reason_);
#endif
}

namespace {

#if defined(_WIN32)

NewFile writeNewFileWindows(const std::filesystem::path &folder,
                            const std::function<std::optional<std::filesystem::path>()> &nextName,
                            const std::function<bool(const ByteSink &)> &produce, NewFile out, bool flushToDisk)
{
    std::filesystem::path temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (;;) {
        // Opened without sharing: a start's cleanup cannot remove it while it is written.
        temporary = folder / temporaryName();
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            break;
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
            out.reason = windowsReason(code, FileAccess::Write);
            return out;
        }
    }
    BlockWriter writer(file, std::size_t{1} << 16);
    const bool written = produce([&writer](std::string_view bytes) { return writer.put(bytes); }) && writer.finish(flushToDisk);
    const std::string reason = writer.reason();
    CloseHandle(file);
    if (!written) {
        DeleteFileW(temporary.c_str());
        out.reason = reason.empty() ? errnoReason(0, FileAccess::Write) : reason;
        return out;
    }
    for (;;) {
        // Without MOVEFILE_REPLACE_EXISTING the move never replaces a file.
        if (MoveFileExW(temporary.c_str(), out.path.c_str(), flushToDisk ? MOVEFILE_WRITE_THROUGH : 0)) {
            out.ok = true;
            return out;
        }
        const DWORD code = GetLastError();
        if (code != ERROR_ALREADY_EXISTS && code != ERROR_FILE_EXISTS) {
            DeleteFileW(temporary.c_str());
            out.reason = windowsReason(code, FileAccess::Write);
            return out;
        }
        const std::optional<std::filesystem::path> name = nextName();
        if (!name) {
            DeleteFileW(temporary.c_str());
            out.namesUsedUp = true;
            return out;
        }
        out.path = folder / *name;
    }
}

#else

struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int d) : fd(d) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The step that gives the written file its name, from the best one the file system allows.
enum class Naming { LinkUnnamed, RenameNoReplace, HardLink, Placeholder };

// The file writeNewFile writes, before it has its name: without one where the folder allows (a
// file of the mode an ordinary new file gets, linked to its name at the end, so that a crash
// before leaves nothing behind), else under a temporary name. 0, or the errno of the failure.
int openForNewFile(int folderFd, NewFileWay way, Descriptor &file, std::string &temporary, Naming &naming)
{
#if defined(O_TMPFILE)
    // Linked through /proc at the end: AT_EMPTY_PATH would need a privilege that users lack.
    if (way == NewFileWay::Best && ::access("/proc/self/fd", X_OK) == 0) {
        file.fd = ::openat(folderFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (file.fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return errno;
    }
#else
    (void)way;
#endif
    naming = Naming::LinkUnnamed;
    if (file.fd >= 0)
        return 0;
    naming = Naming::RenameNoReplace;
    file.fd = createTemporary(folderFd, {}, temporary);
    return file.fd < 0 ? errno : 0;
}

// One try at giving the written file `target` as its name: 0, EEXIST when a file holds that name
// (the next one is then tried), or the errno of the failure. Goes on to the next way where the
// file system refuses one.
int giveName(int folderFd, int fd, const std::string &temporary, const char *target, Naming &naming, bool likeFuseFat)
{
    for (;;) {
        int result = 0;
        switch (naming) {
        case Naming::LinkUnnamed: {
            // linkat refuses an existing name.
            const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
            return ::linkat(AT_FDCWD, procPath.c_str(), folderFd, target, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
        }
        case Naming::RenameNoReplace:
#if defined(__linux__) && defined(RENAME_NOREPLACE)
            result = likeFuseFat ? EINVAL
                   : ::renameat2(folderFd, temporary.c_str(), folderFd, target, RENAME_NOREPLACE) == 0 ? 0 : errno;
#else
            result = EINVAL;
#endif
            if (result == EINVAL || result == ENOSYS || result == EOPNOTSUPP) {
                naming = Naming::HardLink;
                continue;
            }
            return result;
        case Naming::HardLink:
            // A hard link never replaces either; the temporary name goes after it.
            result = likeFuseFat ? EPERM : ::linkat(folderFd, temporary.c_str(), folderFd, target, 0) == 0 ? 0 : errno;
            if (result == 0)
                ::unlinkat(folderFd, temporary.c_str(), 0);
            if (result == EPERM || result == EOPNOTSUPP || result == ENOSYS || result == EMLINK) {
                naming = Naming::Placeholder;
                continue;
            }
            return result;
        case Naming::Placeholder: {
            // The name is taken first, empty, by a create that fails on an existing file; the
            // written file then takes the place of that empty one only.
            const int placeholder = ::openat(folderFd, target, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (placeholder < 0)
                return errno;
            ::close(placeholder);
            result = ::renameat(folderFd, temporary.c_str(), folderFd, target) == 0 ? 0 : errno;
            if (result != 0)
                ::unlinkat(folderFd, target, 0);
            return result;
        }
        }
    }
}

NewFile writeNewFileLinux(const std::filesystem::path &folder, std::optional<std::filesystem::path> name,
                          const std::function<std::optional<std::filesystem::path>()> &nextName,
                          const std::function<bool(const ByteSink &)> &produce, NewFile out, NewFileWay way,
                          bool flushToDisk)
{
    const Descriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.fd < 0) {
        out.reason = errnoReason(errno, FileAccess::Write);
        return out;
    }
    auto fail = [&](int code) {
        out.reason = errnoReason(code, FileAccess::Write);
        return out;
    };
    Descriptor file;
    std::string temporary; // the temporary name, where the file has one
    Naming naming = Naming::LinkUnnamed;
    if (const int code = openForNewFile(folderFd.fd, way, file, temporary, naming))
        return fail(code);
    auto dropTemporary = [&] {
        if (!temporary.empty())
            ::unlinkat(folderFd.fd, temporary.c_str(), 0);
    };

    BlockWriter writer(file.fd, std::size_t{1} << 16);
    const bool written = produce([&writer](std::string_view bytes) { return writer.put(bytes); }) && writer.finish(flushToDisk);
    if (!written) {
        dropTemporary();
        out.reason = writer.reason().empty() ? errnoReason(0, FileAccess::Write) : writer.reason();
        return out;
    }
    for (;;) {
        const int result = giveName(folderFd.fd, file.fd, temporary, name->c_str(), naming, way == NewFileWay::Placeholder);
        if (result == 0)
            break;
        if (result != EEXIST) {
            dropTemporary();
            return fail(result);
        }
        name = nextName();
        if (!name) {
            dropTemporary();
            out.namesUsedUp = true;
            return out;
        }
        out.path = folder / *name;
    }
    // The name is on the disk too only once the folder is.
    if (flushToDisk && ::fsync(folderFd.fd) != 0 && errno != EINVAL)
        return fail(errno);
    out.ok = true;
    return out;
}

#endif

} // namespace

NewFile writeNewFile(const std::filesystem::path &folder,
                     const std::function<std::optional<std::filesystem::path>()> &nextName,
                     const std::function<bool(const ByteSink &)> &produce, NewFileWay way, bool flushToDisk)
{
    NewFile out;
    const std::optional<std::filesystem::path> name = nextName();
    if (!name) {
        out.namesUsedUp = true;
        return out;
    }
    out.path = folder / *name;
#if defined(_WIN32)
    (void)way;
    return writeNewFileWindows(folder, nextName, produce, std::move(out), flushToDisk);
#else
    return writeNewFileLinux(folder, name, nextName, produce, std::move(out), way, flushToDisk);
#endif
}

bool replaceable(const std::filesystem::path &target, std::string &reason)
{
#if defined(_WIN32)
    // Opened for deletion without sharing: refused while any other handle reads, writes or deletes
    // it. A file held open even with sharing for deletion cannot be replaced by a rename.
    HANDLE h = CreateFileW(target.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND)
            return true;
        reason = code == ERROR_SHARING_VIOLATION ? text::reasonBusy : windowsReason(code, FileAccess::Write);
        return false;
    }
    CloseHandle(h);
#else
    (void)target;
    (void)reason;
#endif
    return true;
}

namespace {

enum class Copied { All, ReadFailed, NotTaken };

// Hands the bytes of original to sink: ReadFailed (with reason) when it could not be read,
// NotTaken when the sink refused them.
Copied copyBytes(const std::filesystem::path &original, const ByteSink &sink, std::string &reason)
{
    std::FILE *in = nullptr;
#if defined(_WIN32)
    in = _wfopen(original.c_str(), L"rb");
#else
    in = std::fopen(original.c_str(), "rb");
#endif
    if (!in) {
        reason = errnoReason(errno, FileAccess::Read);
        return Copied::ReadFailed;
    }
    std::string block(bufferSize, '\0');
    bool ok = true;
    for (std::size_t got; ok && (got = std::fread(block.data(), 1, block.size(), in)) > 0;)
        ok = sink(std::string_view(block.data(), got));
    const bool readFailed = std::ferror(in) != 0;
    std::fclose(in);
    if (readFailed) {
        reason = errnoReason(EIO, FileAccess::Read);
        return Copied::ReadFailed;
    }
    return ok ? Copied::All : Copied::NotTaken;
}

bool copyInto(OutputFile &out, const std::filesystem::path &original, std::string &reason)
{
    const Copied copied = copyBytes(original, [&out](std::string_view bytes) { return out.write(bytes); }, reason);
    if (copied == Copied::ReadFailed)
        return false;
    if (copied == Copied::NotTaken || !out.finish()) {
        reason = out.reason();
        return false;
    }
    return true;
}

} // namespace

bool copyIfAbsent(const std::filesystem::path &original, const std::filesystem::path &copy, std::string &reason)
{
    bool offered = false;
    Copied copied = Copied::NotTaken;
    std::string readReason;
    const NewFile made = writeNewFile(
        copy.parent_path(),
        [&]() -> std::optional<std::filesystem::path> {
            if (offered)
                return std::nullopt;
            offered = true;
            return copy.filename();
        },
        [&](const ByteSink &sink) { return (copied = copyBytes(original, sink, readReason)) == Copied::All; });
    if (made.ok)
        return true;
    // The name taken: no reason, as the caller leaves such a file alone.
    reason = copied == Copied::ReadFailed ? readReason : made.namesUsedUp ? std::string() : made.reason;
    return false;
}

bool replaceWithCopyOf(const std::filesystem::path &original, const std::filesystem::path &copy, std::string &reason,
                       NewFileWay way)
{
    const std::filesystem::path folder = copy.parent_path();
    std::error_code ec;
    // Already a second name of it (a run killed between its two renames leaves that): a rename of
    // one name onto another of the same file does nothing, and would leave the link behind.
    if (std::filesystem::equivalent(original, copy, ec) && !ec)
        return true;
    // A second name of the same file: exactly its bytes, at no cost.
    const std::filesystem::path link = folder / temporaryName(updateTemporaryTag);
    if (way == NewFileWay::Placeholder)
        ec = std::make_error_code(std::errc::operation_not_permitted); // as a FAT disk answers
    else
        std::filesystem::create_hard_link(original, link, ec);
    if (!ec) {
#if defined(_WIN32)
        if (MoveFileExW(link.c_str(), copy.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        reason = windowsReason(GetLastError(), FileAccess::Write);
#else
        if (::rename(link.c_str(), copy.c_str()) == 0)
            return syncFolder(folder, reason);
        reason = errnoReason(errno, FileAccess::Write);
#endif
        std::filesystem::remove(link, ec);
        return false;
    }
    // No hard links here: a copy, written and flushed like any new file.
    OutputFile out(way);
    if (!out.create(folder, reason, updateTemporaryTag) || !copyInto(out, original, reason))
        return false;
    if (!out.replace(copy)) {
        reason = out.reason();
        return false;
    }
    return true;
}

} // namespace keno

#include "savelist.h"

#include "textio/messages.h"
#include "textio/outputfile.h"
#include "textio/reasons.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace keno {

QString numberedFileName(const QString &stem, int n, const QString &suffix)
{
    return stem + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) + suffix;
}

QString listFileName(int n) { return numberedFileName(QStringLiteral("lista"), n, QStringLiteral(".txt")); }

namespace {

const QString temporaryPrefix = QStringLiteral(".keno-eletut-");
const QString temporarySuffix = QStringLiteral(".tmp");

QString temporaryName()
{
    return temporaryPrefix + QString::number(QRandomGenerator::global()->generate64(), 16) + temporarySuffix;
}

QString reasonText(const std::string &reason) { return QString::fromStdString(reason); }

#if !defined(_WIN32)

struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

#endif

} // namespace

SaveOutcome saveNumbered(const QString &folder, const QString &stem, const QString &suffix, int lastNumber,
                         const std::function<bool(const ByteSink &)> &produce, SaveWay way, bool flushToDisk)
{
    const QDir dir(folder);
    SaveOutcome out;
    int n = lastNumber;
    auto pathOf = [&](int number) { return dir.filePath(numberedFileName(stem, number, suffix)); };
    auto taken = [&](int number) {
        const QFileInfo info(pathOf(number));
        return info.exists() || info.isSymLink();
    };
    auto nextFree = [&]() -> bool {
        do {
            if (n == std::numeric_limits<int>::max()) {
                out.path = QDir::toNativeSeparators(pathOf(n));
                out.reason = reasonText(text::reasonNoFreeNumber);
                return false;
            }
            ++n;
        } while (taken(n));
        out.number = n;
        out.path = QDir::toNativeSeparators(pathOf(n));
        return true;
    };
    if (!nextFree())
        return out;

#if defined(_WIN32)
    (void)way;
    const std::wstring temporary = QDir::toNativeSeparators(dir.filePath(temporaryName())).toStdWString();
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        out.reason = reasonText(windowsReason(GetLastError(), FileAccess::Write));
        return out;
    }
    keno::BlockWriter writer(file, std::size_t{1} << 16);
    const bool written = produce([&writer](std::string_view bytes) { return writer.put(bytes); }) && writer.finish(flushToDisk);
    const std::string reason = writer.reason();
    CloseHandle(file);
    if (!written) {
        DeleteFileW(temporary.c_str());
        out.reason = reasonText(reason.empty() ? errnoReason(0, FileAccess::Write) : reason);
        return out;
    }
    for (;;) {
        // Without MOVEFILE_REPLACE_EXISTING the move never replaces a file.
        const std::wstring target = QDir::toNativeSeparators(pathOf(n)).toStdWString();
        if (MoveFileExW(temporary.c_str(), target.c_str(), flushToDisk ? MOVEFILE_WRITE_THROUGH : 0)) {
            out.ok = true;
            return out;
        }
        const DWORD code = GetLastError();
        if (code != ERROR_ALREADY_EXISTS && code != ERROR_FILE_EXISTS) {
            DeleteFileW(temporary.c_str());
            out.reason = reasonText(windowsReason(code, FileAccess::Write));
            return out;
        }
        if (!nextFree()) {
            DeleteFileW(temporary.c_str());
            return out;
        }
    }
#else
    const QByteArray folderName = QFile::encodeName(folder);
    Descriptor folderFd{::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folderFd.fd < 0) {
        out.reason = reasonText(errnoReason(errno, FileAccess::Write));
        return out;
    }
    auto fail = [&](int code) {
        out.reason = reasonText(errnoReason(code, FileAccess::Write));
        return out;
    };

    // A file without a name, of the mode an ordinary new file gets; linked to its name at the end,
    // so that a crash before leaves nothing behind. It is linked through /proc: AT_EMPTY_PATH would
    // need a privilege that users do not have.
    Descriptor file;
    QByteArray temporary; // the temporary name, where the file has one
#if defined(O_TMPFILE)
    if (way == SaveWay::Best && ::access("/proc/self/fd", X_OK) == 0) {
        file.fd = ::openat(folderFd.fd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (file.fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return fail(errno);
    }
#endif
    if (file.fd < 0) {
        do {
            temporary = QFile::encodeName(temporaryName());
            file.fd = ::openat(folderFd.fd, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        } while (file.fd < 0 && errno == EEXIST);
        if (file.fd < 0)
            return fail(errno);
    }
    auto dropTemporary = [&] {
        if (!temporary.isEmpty())
            ::unlinkat(folderFd.fd, temporary.constData(), 0);
    };

    keno::BlockWriter writer(file.fd, std::size_t{1} << 16);
    const bool written = produce([&writer](std::string_view bytes) { return writer.put(bytes); }) && writer.finish(flushToDisk);
    const std::string reason = writer.reason();
    if (!written) {
        dropTemporary();
        out.reason = reasonText(reason.empty() ? errnoReason(0, FileAccess::Write) : reason);
        return out;
    }

    const std::string procPath = "/proc/self/fd/" + std::to_string(file.fd);
    for (;;) {
        const QByteArray target = QFile::encodeName(numberedFileName(stem, n, suffix));
        int result = 0;
        if (temporary.isEmpty()) {
            // linkat refuses an existing name.
            result = ::linkat(AT_FDCWD, procPath.c_str(), folderFd.fd, target.constData(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
        } else {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
            result = ::renameat2(folderFd.fd, temporary.constData(), folderFd.fd, target.constData(), RENAME_NOREPLACE) == 0 ? 0 : errno;
            if (result == EINVAL || result == ENOSYS)
#endif
            {
                // A hard link never replaces either; the temporary name goes after it.
                result = ::linkat(folderFd.fd, temporary.constData(), folderFd.fd, target.constData(), 0) == 0 ? 0 : errno;
                if (result == 0)
                    ::unlinkat(folderFd.fd, temporary.constData(), 0);
            }
        }
        if (result == 0)
            break;
        if (result != EEXIST) {
            dropTemporary();
            return fail(result);
        }
        if (!nextFree()) {
            dropTemporary();
            return out;
        }
    }
    // The name is on the disk too only once the folder is.
    if (flushToDisk && ::fsync(folderFd.fd) != 0 && errno != EINVAL)
        return fail(errno);
    out.ok = true;
    return out;
#endif
}

SaveOutcome saveList(const QString &folder, int lastNumber, const RowBuffer &rows)
{
    return saveNumbered(folder, QStringLiteral("lista"), QStringLiteral(".txt"), lastNumber, [&rows](const ByteSink &sink) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (!sink(rows.row(i)) || !sink("\r\n"))
                return false;
        return true;
    });
}

bool isSaveTemporary(const QString &fileName)
{
    return fileName.startsWith(temporaryPrefix) && fileName.endsWith(temporarySuffix);
}

void removeStaleTemporaries(const QString &folder)
{
    const QDir dir(folder);
    const QDateTime hourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const QFileInfoList entries =
        dir.entryInfoList({temporaryPrefix + QStringLiteral("*") + temporarySuffix}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries)
        if (isSaveTemporary(entry.fileName()) && !entry.isSymLink() && entry.lastModified().toUTC() < hourAgo)
            QFile::remove(entry.absoluteFilePath());
}

} // namespace keno

#include "savelist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace keno {

QString numberedFileName(const QString &stem, int n, const QString &suffix)
{
    return stem + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) + suffix;
}

QString listFileName(int n) { return numberedFileName(QStringLiteral("lista"), n, QStringLiteral(".txt")); }

namespace {

bool taken(const QString &path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }

QString systemReason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Gives the finished file its name unless a file of that name exists; 0, EEXIST or why it failed.
// The check and the rename are one step for the file system: renameat2 with RENAME_NOREPLACE, or
// a hard link (which never replaces) and an unlink where that is missing.
int publishNoReplace(const QString &from, const QString &to)
{
#if defined(Q_OS_UNIX)
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
#if defined(Q_OS_LINUX) && defined(RENAME_NOREPLACE)
    if (renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
#endif
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return 0;
    }
    if (errno == EEXIST)
        return EEXIST;
#endif
    if (taken(to))
        return EEXIST;
    return QFile::rename(from, to) ? 0 : EIO;
}

} // namespace

SaveOutcome saveNumbered(const QString &folder, const QString &stem, const QString &suffix, int lastNumber,
                         const std::function<bool(const ByteSink &)> &produce)
{
    const QDir dir(folder);
    SaveOutcome out;
    int n = lastNumber;
    auto pathOf = [&](int number) { return dir.filePath(numberedFileName(stem, number, suffix)); };
    auto nextFree = [&]() -> bool {
        do {
            if (n == std::numeric_limits<int>::max()) {
                out.path = QDir::toNativeSeparators(pathOf(n));
                out.reason = QStringLiteral("no free number is left");
                return false;
            }
            ++n;
        } while (taken(pathOf(n)));
        out.number = n;
        out.path = QDir::toNativeSeparators(pathOf(n));
        return true;
    };
    if (!nextFree())
        return out;

    // Beside the target, so that the final rename stays on one file system.
    QTemporaryFile file(dir.filePath(QStringLiteral(".%1XXXXXX.tmp").arg(stem)));
    if (!file.open()) {
        out.reason = file.errorString();
        return out;
    }
    const ByteSink sink = [&file](std::string_view bytes) {
        return file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
    };
    bool written = produce(sink);
    // A short write on a full disk or past a size limit shows only when the buffer goes out.
    int code = 0;
    if (written && !file.flush()) {
        code = errno;
        written = false;
    }
    if (!written) {
        out.reason = file.error() != QFileDevice::NoError ? file.errorString() : systemReason(code ? code : EIO);
        return out; // the temporary file goes with `file`
    }
    file.close();

    for (;;) {
        const int result = publishNoReplace(file.fileName(), pathOf(n));
        if (result == 0) {
            file.setAutoRemove(false);
            out.ok = true;
            return out;
        }
        if (result != EEXIST) {
            out.reason = systemReason(result);
            return out;
        }
        if (!nextFree())
            return out;
    }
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

} // namespace keno

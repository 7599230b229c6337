#include "savelist.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <limits>

namespace keno {

QString listFileName(int n)
{
    return QStringLiteral("lista%1.txt").arg(n, 3, 10, QLatin1Char('0'));
}

SaveOutcome saveList(const QString &folder, int lastNumber, const RowBuffer &rows)
{
    const QDir dir(folder);
    SaveOutcome out;
    int n = lastNumber;
    QString path;
    do {
        if (n == std::numeric_limits<int>::max()) {
            out.path = QDir::toNativeSeparators(dir.filePath(listFileName(n)));
            out.reason = QStringLiteral("no free list number is left");
            return out;
        }
        ++n;
        path = dir.filePath(listFileName(n));
    } while (QFileInfo::exists(path) || QFileInfo(path).isSymLink());

    out.number = n;
    out.path = QDir::toNativeSeparators(path);

    QSaveFile file(path);
    // Writing in place could leave half a list behind; with no rename possible, fail instead.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        out.reason = file.errorString();
        return out;
    }
    static constexpr char lineEnd[] = "\r\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string_view row = rows.row(i);
        if (file.write(row.data(), static_cast<qint64>(row.size())) != static_cast<qint64>(row.size())
            || file.write(lineEnd, 2) != 2) {
            out.reason = file.errorString();
            file.cancelWriting();
            return out;
        }
    }
    // commit() closes the file without telling whether the last buffered bytes got out (a short
    // write on a full disk or past a size limit would pass), so they are pushed out here first.
    if (!file.flush()) {
        const int code = errno;
        out.reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                           : QString::fromLocal8Bit(std::strerror(code));
        file.cancelWriting();
        return out;
    }
    if (!file.commit()) {
        out.reason = file.errorString();
        return out;
    }
    out.ok = true;
    return out;
}

} // namespace keno

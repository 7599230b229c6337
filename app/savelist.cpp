#include "app/savelist.h"

#include "textio/messages.h"
#include "textio/outputfile.h"
#include "textio/reasons.h"

#include "app/qtconvert.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <limits>
#include <optional>

namespace keno {

QString numberedFileName(const QString &stem, int n, const QString &suffix)
{
    return stem + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) + suffix;
}

QString listFileName(int n) { return numberedFileName(QStringLiteral("lista"), n, QStringLiteral(".txt")); }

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
    // The next number above the last one tried whose name is free now.
    auto nextName = [&]() -> std::optional<std::filesystem::path> {
        do {
            if (n == std::numeric_limits<int>::max())
                return std::nullopt;
            ++n;
        } while (taken(n));
        return std::filesystem::path(numberedFileName(stem, n, suffix).toStdU16String());
    };
    const NewFile made = writeNewFile(qtconvert::toPath(folder), nextName, produce, way, flushToDisk);
    out.ok = made.ok;
    out.number = n;
    out.path = qtconvert::toPath(pathOf(n));
    if (made.namesUsedUp)
        out.reason = text::reasonNoFreeNumber;
    else if (!made.ok)
        out.reason = made.reason;
    return out;
}

SaveOutcome SaveCounter::save(Kind kind, const std::function<SaveOutcome(int lastNumber)> &save)
{
    int &last = last_[static_cast<std::size_t>(kind)];
    SaveOutcome saved = save(last);
    if (saved.ok)
        last = saved.number;
    return saved;
}

SaveOutcome saveList(const QString &folder, int lastNumber, const RowBuffer &rows, bool flushToDisk)
{
    return saveNumbered(folder, QStringLiteral("lista"), QStringLiteral(".txt"), lastNumber, [&rows](const ByteSink &sink) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (!sink(rows.row(i)) || !sink("\r\n"))
                return false;
        return true;
    }, SaveWay::Best, flushToDisk);
}

void removeStaleTemporaries(const QString &folder)
{
    const QDir dir(folder);
    const QDateTime hourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries)
        if (isProgramTemporary(entry.fileName().toStdString()) && !entry.isSymLink() && entry.lastModified().toUTC() < hourAgo)
            QFile::remove(entry.absoluteFilePath());
}

} // namespace keno

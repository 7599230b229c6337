#include "coreadapter.h"

#include "textio/messages.h"

#include <QDir>

CoreAdapter::CoreAdapter(QString appFolder)
    : folder_(std::move(appFolder)), folderPath_(folder_.toStdU16String())
{
}

std::filesystem::path CoreAdapter::dataFile(std::string_view name) const
{
    return folderPath_ / std::filesystem::path(name);
}

QString CoreAdapter::shownPath(const std::filesystem::path &path)
{
    return QDir::toNativeSeparators(QString::fromStdU16String(path.u16string()));
}

QString CoreAdapter::text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string CoreAdapter::utf8(const QString &text) { return text.toStdString(); }

QString CoreAdapter::unreadable(const keno::FileError &error)
{
    return text(keno::text::unreadableFile(utf8(shownPath(error.path))));
}

keno::SaveOutcome CoreAdapter::saveList(int lastNumber, const keno::RowBuffer &rows) const
{
    return keno::saveList(folder_, lastNumber, rows);
}

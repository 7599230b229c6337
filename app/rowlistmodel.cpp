#include "rowlistmodel.h"

#include "textio/charset.h"

#include <limits>

int RowListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return static_cast<int>(std::min<std::size_t>(rows_.size(), std::numeric_limits<int>::max()));
}

QString RowListModel::rowText(int row) const
{
    const std::string_view bytes = rowBytes(row);
    switch (encoding_) {
    case Encoding::Ascii:
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    case Encoding::Utf8:
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    case Encoding::Windows1250: {
        QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
        QChar *out = text.data();
        for (char c : bytes)
            *out++ = QChar(keno::windows1250ToUnicode(static_cast<unsigned char>(c)));
        return text;
    }
    }
    return {};
}

QVariant RowListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    QString text = rowText(index.row());
    if (text.size() > shownCharacters)
        text.truncate(shownCharacters);
    return text;
}

void RowListModel::setRows(keno::RowBuffer rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    encoding_ = Encoding::Ascii;
    const std::string &bytes = rows_.bytes();
    if (!keno::isAscii(bytes))
        encoding_ = keno::isValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Windows1250;
    endResetModel();
}

void RowListModel::clear()
{
    beginResetModel();
    rows_.clear();
    encoding_ = Encoding::Ascii;
    endResetModel();
}

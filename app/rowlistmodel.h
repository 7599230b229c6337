#pragma once
// The rows of a list box, held as one byte buffer (see RowBuffer) and shown through a model, so that
// a list of a million rows costs little more than the file it came from.

#include "textio/rowbuffer.h"

#include <QAbstractListModel>

class RowListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Replaces every row. Rows are shown as UTF-8 when they all are valid UTF-8, else as Windows-1250.
    void setRows(keno::RowBuffer rows);
    void clear();

    const keno::RowBuffer &rows() const { return rows_; }
    std::string_view rowBytes(int row) const { return rows_.row(static_cast<std::size_t>(row)); }
    QString rowText(int row) const;

    // Longest part of a row that is drawn; the whole row is kept.
    static constexpr int shownCharacters = 2000;

private:
    enum class Encoding { Ascii, Utf8, Windows1250 };
    keno::RowBuffer rows_;
    Encoding encoding_ = Encoding::Ascii;
};

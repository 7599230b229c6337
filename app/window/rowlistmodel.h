#pragma once
// The rows of a list box, held as one byte buffer (see RowBuffer) and shown through a model, so that
// a list of a million rows costs little more than the file it came from. The buffer is shared with
// whatever was computed from it (the overview), so a reload never pulls it from under them.

#include "textio/rowbuffer.h"

#include <QAbstractListModel>

#include <memory>

class RowListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Replaces every row.
    void setRows(keno::RowBuffer rows);
    void clear();
    // Rows of a key file, read as combinations of gameSize numbers: a row that reads other numbers
    // than its text shows is marked (see rowmark.h). 0: rows of no game (List4's), never marked.
    void setGameSize(int gameSize);

    const keno::RowBuffer &rows() const { return *rows_; }
    std::shared_ptr<const keno::RowBuffer> sharedRows() const { return rows_; }
    std::string_view rowBytes(int row) const { return rows_->row(static_cast<std::size_t>(row)); }

private:
    std::shared_ptr<const keno::RowBuffer> rows_ = std::make_shared<keno::RowBuffer>();
    int gameSize_ = 0;
};

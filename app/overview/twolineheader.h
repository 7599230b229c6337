#pragma once
// A table's header with its long names in two lines, broken at the blank that leaves the shorter
// longest line, so that the columns are about as wide as their figures and more of them stand
// beside the picture (the Nyeremény table's).

#include <QHeaderView>
#include <QString>

class QStyleOptionHeader;

class TwoLineHeader : public QHeaderView {
public:
    explicit TwoLineHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

    // The text in its two lines; a text without a blank as it is.
    static QString broken(const QString &text);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int section) const override;
    QSize sectionSizeFromContents(int section) const override;
};

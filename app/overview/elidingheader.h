#pragma once
// A table's header whose narrowed sections keep the beginning of their names ("Utol…"), the
// whole name in the section's tooltip. The style draws the labels of a selected line's columns in
// bold, and a text elided for the plain font then overflows its section and is cut at both ends
// ("olsó telitalá"); this header elides for the bold one, within the room the sort mark leaves.

#include <QHeaderView>

class ElidingHeader : public QHeaderView {
public:
    explicit ElidingHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

    // The text a section shows at its present width.
    QString shownText(int section) const;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int section) const override;
};

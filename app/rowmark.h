#pragma once
// The mark of a key row that reads other numbers than its text shows (typed by hand: `1 5 12`, a
// number over 80, one number too few): a warm background under its text, which stays as it is,
// and a tooltip that says how the row reads and how to write it. List1 and the overview's
// Kombináció columns give it to such a row.

#include "app/datafolder.h"

#include <QBrush>
#include <QColor>
#include <QVariant>

#include <string_view>

inline QColor misreadRowColour() { return QColor(255, 214, 140); }
// A number marked in a grid of the 80: drawn (Húzások) or chosen (Kulcs…), in bold on this.
inline QColor markedNumberColour() { return QColor(255, 214, 102); }

// The row's data for a mark's role (the background and the tooltip); nothing for other roles, for
// a row that reads as written, and for gameSize 0 (a list of no key rows).
inline QVariant rowMark(std::string_view row, int gameSize, int role)
{
    if (gameSize <= 0 || (role != Qt::BackgroundRole && role != Qt::ToolTipRole))
        return {};
    if (!DataFolder::rowMisread(row, gameSize))
        return {};
    if (role == Qt::BackgroundRole)
        return QBrush(misreadRowColour());
    return DataFolder::misreadRowTip(row, gameSize);
}

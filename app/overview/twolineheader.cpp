#include "app/overview/twolineheader.h"

#include <QFontMetrics>
#include <QStyleOptionHeader>

#include <algorithm>

QString TwoLineHeader::broken(const QString &text)
{
    qsizetype best = -1, longest = text.size();
    for (qsizetype at = text.indexOf(QLatin1Char(' ')); at >= 0; at = text.indexOf(QLatin1Char(' '), at + 1)) {
        const qsizetype lines = std::max(at, text.size() - at - 1);
        if (lines < longest)
            best = at, longest = lines;
    }
    if (best < 0)
        return text;
    QString two = text;
    two[best] = QLatin1Char('\n');
    return two;
}

void TwoLineHeader::initStyleOptionForIndex(QStyleOptionHeader *option, int section) const
{
    QHeaderView::initStyleOptionForIndex(option, section);
    option->text = broken(option->text);
}

QSize TwoLineHeader::sectionSizeFromContents(int section) const
{
    // The style's size of the one-line text, less that line, plus the two lines.
    const QSize one = QHeaderView::sectionSizeFromContents(section);
    const QFontMetrics fm(font());
    const QString text = model() ? model()->headerData(section, orientation()).toString() : QString();
    const QSize lines = fm.size(0, broken(text));
    return {one.width() - fm.horizontalAdvance(text) + lines.width(), one.height() - fm.height() + lines.height()};
}

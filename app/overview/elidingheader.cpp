#include "app/overview/elidingheader.h"

#include <QStyle>
#include <QStyleOptionHeader>

QString ElidingHeader::shownText(int section) const
{
    if (!model())
        return {};
    const QString text = model()->headerData(section, orientation()).toString();
    QFont bold = font();
    bold.setBold(true);
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    const int mark = isSortIndicatorShown() ? style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, this) + margin : 0;
    return QFontMetrics(bold).elidedText(text, Qt::ElideRight, std::max(0, sectionSize(section) - 2 * margin - mark));
}

void ElidingHeader::initStyleOptionForIndex(QStyleOptionHeader *option, int section) const
{
    QHeaderView::initStyleOptionForIndex(option, section);
    option->text = shownText(section);
}

#include "app/module1.h"

#include "app/datafolder.h"
#include "app/messagebox.h"
#include "app/overview/drawsmodel.h"
#include "app/overview/numbersmodel.h"
#include "app/overview/overviewmodel.h"
#include "app/overview/payoutmodel.h"
#include "app/window/rowlistmodel.h"
#include "textio/report.h"

using Kind = keno::SaveCounter::Kind;

void Module1::SaveList(const RowListModel &list, QWidget *parent)
{
    showReport(parent, keno::saveReport(counter_.save(Kind::List, [&](int last) { return folder_.saveList(last, list.rows()); })));
}

void Module1::SaveOverview(const OverviewModel &table, QWidget *parent)
{
    showReport(parent, keno::saveReport(counter_.save(Kind::Overview, [&](int last) {
        return folder_.saveOverview(last, table.overview(), table.rows(),
                                    [&table](std::size_t line) { return table.rowOfLine(static_cast<int>(line)); });
    })));
}

void Module1::SaveNumbers(const NumbersModel &table, QWidget *parent)
{
    showReport(parent, keno::saveReport(counter_.save(Kind::Numbers, [&](int last) {
        return folder_.saveNumbers(last, table.table(), [&table](std::size_t shown) { return table.lineOf(static_cast<int>(shown)); });
    })));
}

void Module1::SaveDraws(const DrawsModel &table, QWidget *parent)
{
    if (!table.history())
        return;
    showReport(parent, keno::saveReport(counter_.save(Kind::Draws, [&](int last) {
        return folder_.saveDraws(
            last, table.table(), *table.history(), [&table](std::size_t shown) { return table.lineOf(static_cast<int>(shown)); },
            [&table](std::size_t line) { return table.won(line); });
    })));
}

void Module1::SavePayout(const PayoutModel &table, QWidget *parent)
{
    showReport(parent, keno::saveReport(counter_.save(Kind::Payout, [&](int last) {
        return folder_.savePayout(
            last, static_cast<std::size_t>(table.rowCount()), table.rows(),
            [&table](std::size_t line) { return table.rowOfLine(static_cast<int>(line)); },
            [&table](std::size_t row) { return table.figures(row); }, table.total(), table.expected());
    })));
}

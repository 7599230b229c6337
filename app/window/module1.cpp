#include "app/window/module1.h"

#include "app/datafolder.h"
#include "app/qtconvert.h"
#include "app/messagebox.h"
#include "app/overview/drawsmodel.h"
#include "app/overview/numbersmodel.h"
#include "app/overview/overviewmodel.h"
#include "app/overview/payoutmodel.h"
#include "app/window/rowlistmodel.h"
#include "textio/messages.h"

namespace {

// The confirmation, or why the file could not be written.
void tellOutcome(const keno::SaveOutcome &saved, QWidget *parent)
{
    if (!saved.ok) {
        showMessage(parent, BoxIcon::Error,
                    qtconvert::text(keno::text::saveFailed(qtconvert::utf8(saved.path),
                                                             qtconvert::utf8(saved.reason))));
        return;
    }
    showMessage(parent, BoxIcon::Information,
                qtconvert::text(keno::text::saveDone(qtconvert::utf8(saved.path))));
}

} // namespace

void Module1::SaveList(const RowListModel &list, QWidget *parent)
{
    const keno::SaveOutcome saved = folder_.saveList(SaveCounter, list.rows());
    if (saved.ok)
        SaveCounter = saved.number;
    tellOutcome(saved, parent);
}

void Module1::SaveOverview(const OverviewModel &table, QWidget *parent)
{
    const keno::SaveOutcome saved = folder_.saveOverview(OverviewSaveCounter, table.overview(), table.rows(),
                                                       [&table](std::size_t line) { return table.rowOfLine(static_cast<int>(line)); });
    if (saved.ok)
        OverviewSaveCounter = saved.number;
    tellOutcome(saved, parent);
}

void Module1::SaveNumbers(const NumbersModel &table, QWidget *parent)
{
    const keno::SaveOutcome saved = folder_.saveNumbers(NumbersSaveCounter, table.table(),
                                                        [&table](std::size_t shown) { return table.lineOf(static_cast<int>(shown)); });
    if (saved.ok)
        NumbersSaveCounter = saved.number;
    tellOutcome(saved, parent);
}

void Module1::SaveDraws(const DrawsModel &table, QWidget *parent)
{
    if (!table.history())
        return;
    const keno::SaveOutcome saved = folder_.saveDraws(
        DrawsSaveCounter, table.table(), *table.history(), [&table](std::size_t shown) { return table.lineOf(static_cast<int>(shown)); },
        [&table](std::size_t line) { return table.won(line); });
    if (saved.ok)
        DrawsSaveCounter = saved.number;
    tellOutcome(saved, parent);
}

void Module1::SavePayout(const PayoutModel &table, QWidget *parent)
{
    const keno::SaveOutcome saved = folder_.savePayout(
        PayoutSaveCounter, static_cast<std::size_t>(table.rowCount()), table.rows(),
        [&table](std::size_t line) { return table.rowOfLine(static_cast<int>(line)); },
        [&table](std::size_t row) { return table.figures(row); }, table.total(), table.expected());
    if (saved.ok)
        PayoutSaveCounter = saved.number;
    tellOutcome(saved, parent);
}

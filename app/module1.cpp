#include "module1.h"

#include "app/coreadapter.h"
#include "app/messagebox.h"
#include "app/overviewmodel.h"
#include "app/rowlistmodel.h"
#include "textio/messages.h"

namespace {

// The confirmation, or why the file could not be written.
void tellOutcome(const keno::SaveOutcome &saved, QWidget *parent)
{
    if (!saved.ok) {
        showMessage(parent, BoxIcon::Error,
                    CoreAdapter::text(keno::text::saveFailed(CoreAdapter::utf8(saved.path),
                                                             CoreAdapter::utf8(saved.reason))));
        return;
    }
    showMessage(parent, BoxIcon::Information,
                CoreAdapter::text(keno::text::saveDone(CoreAdapter::utf8(saved.path))));
}

} // namespace

void Module1::SaveList(const RowListModel &list, QWidget *parent)
{
    const keno::SaveOutcome saved = core_.saveList(SaveCounter, list.rows());
    if (saved.ok)
        SaveCounter = saved.number;
    tellOutcome(saved, parent);
}

void Module1::SaveOverview(const OverviewModel &table, QWidget *parent)
{
    const keno::SaveOutcome saved = core_.saveOverview(OverviewSaveCounter, table.overview(), table.rows(),
                                                       [&table](std::size_t line) { return table.rowOfLine(static_cast<int>(line)); });
    if (saved.ok)
        OverviewSaveCounter = saved.number;
    tellOutcome(saved, parent);
}

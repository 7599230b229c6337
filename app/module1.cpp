#include "module1.h"

#include "analysis/savelist.h"
#include "app/messagebox.h"
#include "app/rowlistmodel.h"

void Module1::SaveList(const RowListModel &list, QWidget *parent)
{
    const keno::SaveOutcome saved = keno::saveList(appFolder_, SaveCounter, list.rows());
    if (!saved.ok) {
        showMessage(parent, {keno::Message::Icon::Error,
                             keno::text::saveFailed(saved.path.toStdString(), saved.reason.toStdString())});
        return;
    }
    SaveCounter = saved.number;
    showMessage(parent, {keno::Message::Icon::Information, keno::text::saveDone(saved.path.toStdString())});
}

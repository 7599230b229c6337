#include "module1.h"

#include "app/coreadapter.h"
#include "app/messagebox.h"
#include "app/rowlistmodel.h"

void Module1::SaveList(const RowListModel &list, QWidget *parent)
{
    const keno::SaveOutcome saved = core_.saveList(SaveCounter, list.rows());
    if (!saved.ok) {
        showMessage(parent, keno::Message::Icon::Error,
                    CoreAdapter::text(keno::text::saveFailed(CoreAdapter::utf8(saved.path),
                                                             CoreAdapter::utf8(saved.reason))));
        return;
    }
    SaveCounter = saved.number;
    showMessage(parent, keno::Message::Icon::Information,
                CoreAdapter::text(keno::text::saveDone(CoreAdapter::utf8(saved.path))));
}

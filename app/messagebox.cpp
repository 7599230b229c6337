#include "app/messagebox.h"

#include "textio/messages.h"
#include "textio/report.h"

#include <QMessageBox>

void showMessage(QWidget *parent, BoxIcon icon, const QString &text)
{
    const QString title = QString::fromUtf8(keno::ProgramTag);
    if (icon == BoxIcon::Error)
        QMessageBox::critical(parent, title, text);
    else
        QMessageBox::information(parent, title, text);
}

void showReport(QWidget *parent, const keno::Report &report)
{
    const QString text = QString::fromStdString(report.text);
    switch (report.box) {
    case keno::Report::Box::None:
        return;
    case keno::Report::Box::Information:
        return showMessage(parent, BoxIcon::Information, text);
    case keno::Report::Box::Error:
        return showMessage(parent, BoxIcon::Error, text);
    }
}

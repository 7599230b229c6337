#include "app/messagebox.h"

#include "textio/messages.h"

#include <QMessageBox>

void showMessage(QWidget *parent, BoxIcon icon, const QString &text)
{
    const QString title = QString::fromUtf8(keno::ProgramTag);
    if (icon == BoxIcon::Error)
        QMessageBox::critical(parent, title, text);
    else
        QMessageBox::information(parent, title, text);
}

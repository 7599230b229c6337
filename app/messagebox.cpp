#include "messagebox.h"

#include <QMessageBox>

void showMessage(QWidget *parent, keno::Message::Icon icon, const QString &text)
{
    const QString title = QString::fromUtf8(keno::ProgramTag);
    if (icon == keno::Message::Icon::Error)
        QMessageBox::critical(parent, title, text);
    else
        QMessageBox::information(parent, title, text);
}

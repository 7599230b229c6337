#include "messagebox.h"

#include <QMessageBox>

void showMessage(QWidget *parent, const keno::Message &message)
{
    const auto icon = message.icon == keno::Message::Icon::Error ? QMessageBox::Critical
                                                                 : QMessageBox::Information;
    QMessageBox box(icon, QString::fromUtf8(keno::ProgramTag), QString::fromStdString(message.text),
                    QMessageBox::Ok, parent);
    box.exec();
}

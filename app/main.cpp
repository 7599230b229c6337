#include "app/hatos.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    hatos window(QCoreApplication::applicationDirPath());
    window.show();
    return app.exec();
}

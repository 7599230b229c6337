#include "app/hatos.h"
#include "app/platform.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    platform::startUp();
    QApplication app(argc, argv);
    hatos window(QCoreApplication::applicationDirPath());
    window.show();
    return app.exec();
}

#include "app/hatos.h"
#include "app/platform.h"

#include <QApplication>

#include <csignal>

int main(int argc, char *argv[])
{
    platform::startUp();
#if defined(SIGXFSZ)
    // A write past the file-size limit then fails with EFBIG, which the save's box tells, instead
    // of ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QApplication app(argc, argv);
    hatos window(QCoreApplication::applicationDirPath());
    window.show();
    return app.exec();
}

#include "app/datalocation.h"
#include "app/window/hatos.h"
#include "app/platform.h"
#include "app/qtconvert.h"
#include "textio/messages.h"

#include <QApplication>
#include <QDir>
#include <QTranslator>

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
    const QString programFolder = QCoreApplication::applicationDirPath();
    // Qt's own texts (the file dialog, the standard buttons) in Hungarian; the program's are its own.
    QTranslator qtTexts;
    if (datalocation::loadQtTranslation(qtTexts, programFolder))
        QCoreApplication::installTranslator(&qtTexts);
    const datalocation::Choice data = datalocation::prepare(programFolder, datalocation::documentsFolder());
    hatos window(data.folder);
    if (!data.sample.isEmpty())
        window.setSampleFolder(data.sample);
    window.setToolTip(qtconvert::text(keno::text::dataFolderTip) + QDir::toNativeSeparators(data.folder));
    window.show();
    datalocation::tellProblem(&window, data);
    return app.exec();
}

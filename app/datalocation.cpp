#include "app/datalocation.h"

#include "app/datafolder.h"
#include "app/messagebox.h"
#include "app/qtconvert.h"
#include "textio/messages.h"
#include "textio/outputfile.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTranslator>

namespace datalocation {

namespace {

// The sample as the packages lay it out: minta/ beside the program (the portable folders and the
// Windows setup), or share/keno-eletut/minta beside bin/ (the .deb's /usr/share/keno-eletut/minta,
// found relative to the program so that an unpacked package finds its own).
QString sampleFolder(const QString &programFolder)
{
    const QDir program(programFolder);
    for (const QString &candidate : {program.filePath(QStringLiteral("minta")),
                                     program.filePath(QStringLiteral("../share/keno-eletut/minta"))}) {
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
    }
    return {};
}

} // namespace

Choice choose(const QString &programFolder, const QString &documents)
{
    Choice choice;
    choice.sample = sampleFolder(programFolder);
    if (QFileInfo(QDir(programFolder).filePath(QString::fromLatin1(portableMarker))).isFile()) {
        choice.folder = programFolder;
        choice.portable = true;
    } else {
        // No documents folder known (or a relative one): the home folder, as the last writable
        // place; never a folder relative to where the program was started.
        const QString base = documents.isEmpty() || QDir::isRelativePath(documents) ? QDir::homePath() : documents;
        choice.folder = QDir::cleanPath(QDir(QDir(base).absolutePath()).filePath(qtconvert::text(keno::text::dataFolderName)));
    }
    return choice;
}

Choice prepare(const QString &programFolder, const QString &documents)
{
    Choice choice = choose(programFolder, documents);
    std::string reason;
    if (!choice.portable && !keno::makeFolders(qtconvert::toPath(choice.folder), reason))
        choice.problem = qtconvert::text(keno::text::dataFolderNotMade(qtconvert::utf8(QDir::toNativeSeparators(choice.folder)), reason));
    if (!choice.sample.isEmpty())
        DataFolder(choice.folder).copySampleWhereNoData(qtconvert::toPath(choice.sample));
    return choice;
}

void tellProblem(QWidget *window, const Choice &choice)
{
    if (!choice.problem.isEmpty())
        showMessage(window, BoxIcon::Error, choice.problem);
}

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir::isRelativePath(documents) ? QString() : documents;
}

bool loadQtTranslation(QTranslator &translator, const QString &programFolder)
{
    const QString name = QStringLiteral("qtbase_hu");
    return translator.load(name, QDir(programFolder).filePath(QStringLiteral("translations")))
        || translator.load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace datalocation

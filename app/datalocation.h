#pragma once
// Where the program keeps the player's files, and Qt's own texts in Hungarian. A portable folder
// (the zip, the tgz, ./run.sh's keno-eletut/) holds the marker file and keeps its data beside the
// program; an installed program (the setup, the .deb) cannot write beside itself and keeps them in
// the user's documents folder. The folder chosen is handed to the window, never looked up later.

#include <QString>

class QTranslator;
class QWidget;

namespace datalocation {

// The marker file of a portable folder.
inline constexpr const char *portableMarker = "hordozhato.txt";

struct Choice {
    QString folder;        // where the history, the key files and the saved lists lie
    QString sample;        // the sample data to copy there while it holds none; empty: none found
    bool portable = false; // the folder is the program's own
    QString problem;       // why the folder could not be made (the box at start); empty: none
};

// The rule for a program in programFolder and a user whose documents folder is documents. Looks
// at the files only; makes nothing.
Choice choose(const QString &programFolder, const QString &documents);

// The folder chosen made when missing, and the sample copied into it while it holds none of the
// data files. A folder that cannot be made stays chosen: problem says why, the start tells it in
// a box, and the loads and saves there say why too.
Choice prepare(const QString &programFolder, const QString &documents);

// The box at start that names a data folder that could not be made, and why; nothing without one.
void tellProblem(QWidget *window, const Choice &choice);

// The user's documents folder as the system names it ("Dokumentumok", "Documents"); empty when the
// system names none, or a relative one (a relative XDG_DOCUMENTS_DIR would be a folder under each
// start folder).
QString documentsFolder();

// qtbase_hu.qm from translations/ beside the program (Windows), else from Qt's translations path.
bool loadQtTranslation(QTranslator &translator, const QString &programFolder);

} // namespace datalocation

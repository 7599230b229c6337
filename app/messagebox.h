#pragma once
// The program's message boxes: the one place where a text becomes a box.

class QString;
class QWidget;
namespace keno {
struct Report;
}

enum class BoxIcon { Error, Information };

// A modal box with the text, its icon, one OK button and the title ProgramTag.
void showMessage(QWidget *parent, BoxIcon icon, const QString &text);
// The box of a report (textio/report.h), if it has one.
void showReport(QWidget *parent, const keno::Report &report);

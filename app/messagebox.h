#pragma once

class QString;
class QWidget;

enum class BoxIcon { Error, Information };

// A modal box with the text, its icon, one OK button and the title ProgramTag.
void showMessage(QWidget *parent, BoxIcon icon, const QString &text);

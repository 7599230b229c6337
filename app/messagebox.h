#pragma once

#include "textio/messages.h"

class QString;
class QWidget;

// A modal box with the text, its icon, one OK button and the title ProgramTag.
void showMessage(QWidget *parent, keno::Message::Icon icon, const QString &text);

#pragma once

#include "textio/messages.h"

class QWidget;

// A modal box with the text, its icon, one OK button and the title ProgramTag.
void showMessage(QWidget *parent, const keno::Message &message);

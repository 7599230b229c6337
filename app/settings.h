#pragma once
// What the program remembers between runs: an INI file of the user's, on every system (never the
// Windows registry), so that tests can point it at a folder of their own.

#include <QSettings>

inline QSettings programSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("keno-eletut"), QStringLiteral("keno-eletut"));
}

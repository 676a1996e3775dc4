#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QCoreApplication;

namespace corvetta {

// The languages the windows speak; English is the one the program is written in.
QStringList availableLanguages();

// The language of the windows: the one asked for with --lang when given, else the first of
// the system's preferred languages the program speaks, else English.
QString chooseLanguage(const QString &requested, const QStringList &systemLanguages);

// How the windows write and read numbers: the system's way when the system speaks the
// windows' language ("de" on an Austrian system: Austrian), else that language's own. The
// command line and the files keep the C locale.
QLocale windowLocale(const QString &language, const QLocale &system = QLocale::system());

// Lays the program's translation and Qt's own (the buttons of message boxes and file
// choosers) over the windows of the application. English needs none. False when the
// program's translation cannot be read; the windows then stay English. The command line
// never calls this: its output stays English whatever the system's language.
bool installTranslations(QCoreApplication &app, const QString &language, const QString &programDirectory);

} // namespace corvetta

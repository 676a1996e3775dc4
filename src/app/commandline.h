#pragma once

#include <QString>
#include <QStringList>

class QApplication;

namespace corvetta {

// Runs the program: a verb on the command line (check, render, website, ...) runs
// without a window; otherwise the main window opens.
int runProgram(int argc, char *argv[]);

// The verbs; each takes the arguments after its name, prints to standard output and
// standard error, and returns the exit status. Each lives in its own verb_*.cpp.
int runCheckVerb(const QStringList &args);
int runRenderVerb(const QStringList &args);
int runWebsiteVerb(const QStringList &args);
int runArrangeNamesVerb(const QStringList &args);
int runLayoutVerb(const QStringList &args);
int runImportVerb(const QStringList &args);
int runRouteLineVerb(const QStringList &args);

// The editor: the main window, with the project named on the command line opened.
int runEditorWindow(QApplication &app);

// The arguments of the editor: [--lang en|de] [PROJECT.ppr [--map NAME-or-ID]] (in any order).
struct EditorArguments {
    bool ok = true;
    QString project;
    bool withMap = false;
    QString map;
    QString language; // empty: the system's
    QString error;    // why the arguments are refused
};
EditorArguments parseEditorArguments(const QStringList &args);

} // namespace corvetta

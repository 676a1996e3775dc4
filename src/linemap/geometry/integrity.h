#pragma once

#include "base/result.h"

#include <QString>
#include <QStringList>

namespace corvetta {

class Prompts;
class Tdm1;

// One thing in an open project that breaks the relations between its tables.
struct IntegrityProblem {
    QString file; // table file name relative to the project folder
    int row = 0;  // 1-based among the file's data rows; 0 for the file as a whole
    QString text;

    // "stations.ptf, row 3: ..." or "lms_2.ptf: ..."
    QString toString() const;
};

// Checks the tables of the open project: every station, line and map ID refers to an
// existing row; the stations of each line are numbered 1, 2, 3, ...; names are present and
// unique; the stored sections of each line keep their numbering and geometry; every station
// placed on a map lies on its section. The per-map files of every map are loaded for this
// (through the per-map loads, so the per-map tables hold the last map's rows afterwards);
// what those loads reported (a file that cannot be read) are the result's messages, beside the
// problems found as its value.
//
// Row numbers count the rows in the order they were read, which is the order of the file
// right after the project was opened.
ResultOf<QList<IntegrityProblem>> findIntegrityProblems(Tdm1 &dm);
// The same, one line per problem.
ResultOf<QStringList> checkProjectIntegrity(Tdm1 &dm);

// What `corvetta check` finds in a project: the project opened as the Open command opens it,
// every message of the opening shown through `prompts` as it comes, but without writing (what
// an older project needs converted is converted in memory only, which is told) unless
// `convert` (the question is then asked); then its integrity checked. The result's messages are
// what reading the per-map files for the check reported.
struct ProjectCheck {
    bool opened = false;  // a project is open afterwards
    QStringList opening;  // every message the opening showed, in order
    QStringList problems; // one line per problem
    // What makes the project not clean: each message of the opening, each problem.
    qsizetype count() const { return opening.size() + problems.size(); }
};
ResultOf<ProjectCheck> checkProject(Tdm1 &dm, Prompts &prompts, const QString &projectFilePath, bool convert);

} // namespace corvetta

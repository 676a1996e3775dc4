#pragma once

#include <QCoreApplication>
#include <QString>

namespace corvetta {

class Prompts;
struct FileRequest;

// Where a new project goes (an import, a project saved under another folder): asks for its
// project file with `request`, then looks at the folder. A new or empty folder is taken; a
// folder that holds other files offers a new folder of the project's name in it. A folder
// that holds a project is refused, unless `replace` is given: then the user is asked whether
// to replace that project (a destructive question) and `replace` tells the answer. The folder
// of the open project `openProjectFile` is always refused. Empty when the user stops.
class NewProjectFolder {
    Q_DECLARE_TR_FUNCTIONS(NewProjectFolder)
public:
    static QString choose(Prompts &prompts, const FileRequest &request, const QString &openProjectFile,
                          const QString &caption, bool *replace = nullptr);
    // Where the chooser starts: beside the open project's folder (never in it), else `fallback`.
    static QString startFolder(const QString &openProjectFile, const QString &fallback);
};

} // namespace corvetta

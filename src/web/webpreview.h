#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace corvetta {

class Prompts;
struct ProjectState;

// The folder the local web preview runs in: Corvetta/Web-Files in the user's data folder.
QString localWebDirectory();

// `text` made safe to stand between single quotes of a JavaScript string literal inside an
// HTML page: quotes, backslashes, line breaks, control characters, U+2028/U+2029 and '<'
// (so that no "</script" can appear) are escaped.
QString escapeForJavaScriptString(const QString &text);

// The project folder as the viewer's `currentDir`: a file: address ending in '/', or an
// empty text when no project folder is given.
QString currentDirAddress(const QString &projectDirectory);

// The bytes of CurrentData.js: UTF-8 with byte order mark, one line
// "var currentDir = '<address>';" ended by CR LF.
QByteArray currentDataScript(const QString &projectDirectory);

// Everything the web preview does before a browser opens: copies the viewer into
// `webDirectory` when it has no index.htm or an older one than the program's, writes
// CurrentData.js there, then fails with "No project loaded" when no project is open. On
// success `startPage` is the address of the viewer's start page; on failure it is empty and
// the result says why.
Result prepareWebPreview(const ProjectState &state, Prompts &prompts, const QString &webDirectory, QUrl &startPage);

} // namespace corvetta

/*
 * Prepares the folder a browser preview runs in: the viewer files are copied there when missing or
 * older than the program's, and a one-line CurrentData.js tells the viewer where the project
 * folder is. currentDirAddress turns the folder into a file: address, escapeForJavaScriptString
 * makes that address fit between single quotes, and currentDataScript wraps the line into the
 * file's bytes. prepareWebPreview ties these together and hands back the start page only when a
 * project is open and unsafeTableFiles finds nothing in it.
 */
#include "web/webpreview.h"

#include "base/prompts.h"
#include "storage/ptf.h"
#include "storage/tdm1.h"
#include "web/copywebfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace corvetta {

QString localWebDirectory()
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(dataHome).filePath(QStringLiteral("Corvetta/Web-Files"));
}

QString escapeForJavaScriptString(const QString &text)
{
    QString out;
    // Escapes only lengthen the text, so a little room beyond the input size is reserved.
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\'':
            out += QLatin1String("\\'");
            break;
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        case u'<':
            out += QLatin1String("\\x3C");
            break;
        // U+2028 and U+2029 end a line inside a string literal in older JavaScript, so they are
        // written as escapes.
        case 0x2028:
            out += QLatin1String("\\u2028");
            break;
        case 0x2029:
            out += QLatin1String("\\u2029");
            break;
        default:
            // Other control characters become two upper-case hex digits: 0x01 gives \x01, 0x1B
            // gives \x1B, 0x7F gives \x7F.
            if (u < 0x20 || u == 0x7F)
                out += QLatin1String("\\x") + QString::number(u, 16).rightJustified(2, QLatin1Char('0')).toUpper();
            else
                out += c;
        }
    }
    return out;
}

QString currentDirAddress(const QString &projectDirectory)
{
    // No folder gives an empty address, so the script reads var currentDir = ''.
    if (projectDirectory.isEmpty())
        return QString();
    QString folder = QDir::fromNativeSeparators(projectDirectory);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded);
}

QByteArray currentDataScript(const QString &projectDirectory)
{
    const QString line = QStringLiteral("var currentDir = '") +
                         escapeForJavaScriptString(currentDirAddress(projectDirectory)) + QStringLiteral("';");
    // The byte order mark comes first and CR LF ends the single line.
    return QByteArray("\xEF\xBB\xBF") + line.toUtf8() + QByteArray("\r\n");
}

namespace {

// The copy is made once; a program installed later with a newer viewer replaces it, so
// the preview never runs an old viewer on files the new program wrote.
bool viewerCopyNeeded(const QDir &web, const QString &programDirectory)
{
    // index.htm stands for the whole viewer copy: when it is missing, everything is copied again.
    const QFileInfo copied(web.filePath(QStringLiteral("index.htm")));
    if (!copied.exists())
        return true;
    const QFileInfo delivered(QDir(programDirectory).filePath(QStringLiteral("CorvettaView/index.htm")));
    // When the program folder has no CorvettaView/index.htm, an existing copy is kept as it is.
    return delivered.exists() && delivered.lastModified() > copied.lastModified();
}

} // namespace

Result prepareWebPreview(const ProjectState &state, Prompts &prompts, const QString &webDirectory, QUrl &startPage)
{
    // Cleared first so that every failure below leaves startPage empty.
    startPage.clear();
    const QDir web(webDirectory);
    if (viewerCopyNeeded(web, state.programDirectory)) {
        // The folder belongs to the program alone: stale files there are replaced quietly.
        const ResultOf<WebCopy> copied =
            CopyWebFiles(state, prompts, webDirectory, false, true, OverwritePolicy::Replace);
        // A failed viewer copy stops here, before CurrentData.js is touched.
        if (!copied)
            return Result::failure(copyErrorMessage(copied.value.code));
    }
    // The viewer runs the project's table files as scripts: a project holding a file that
    // is not a table file (it could be code) is not shown, and the viewer is pointed nowhere.
    const QList<RefusedFile> unsafe =
        state.projectFilePath.isEmpty() ? QList<RefusedFile>() : unsafeTableFiles(state.projectDirectory);
    const QString currentData = web.filePath(QStringLiteral("CurrentData.js"));
    const QString notSaved =
        QCoreApplication::translate("Website", "Error saving the file %1").arg(QDir::toNativeSeparators(currentData));
    // mkpath(".") creates the folder and its parents when missing and succeeds when it already
    // exists.
    if (!web.mkpath(QStringLiteral(".")))
        return Result::failure(notSaved);
    // CurrentData.js is written before the project checks, so with no project or with refused
    // files the viewer gets an empty currentDir instead of the folder of an earlier preview.
    if (const Result written =
            writeWholeFile(currentData, currentDataScript(unsafe.isEmpty() ? state.projectDirectory : QString()));
        !written)
        return Result::failure(written.because(notSaved));
    if (state.projectFilePath.isEmpty())
        return Result::failure(QCoreApplication::translate("Website", "No project loaded"));
    if (!unsafe.isEmpty())
        return Result::failure(QCoreApplication::translate(
                                   "Website", "The project is not shown in the browser because of these files:\n%1")
                                   .arg(refusedFilesList(unsafe)));
    // Reached only with a project open and all its table files passing the check.
    startPage = QUrl::fromLocalFile(web.filePath(QStringLiteral("index.htm")));
    return Result::success();
}

} // namespace corvetta

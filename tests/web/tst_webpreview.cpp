/*
 * Tests the helpers that build the browser preview's CurrentData.js: escaping text into a
 * single-quoted JavaScript string, writing the currentDir statement for a project folder, finding
 * the local web folder, and preparing that folder with the viewer files. Each escaped result is
 * checked three ways: against an expected literal, by decoding it back with
 * decodeJavaScriptString, and, when a node executable is on the PATH, by letting node evaluate it.
 * The prepareWebPreview tests build a Fixture, optionally open a project, and seed the web folder
 * with an older or newer index.htm. They then compare the files and URL left behind and the
 * messages returned.
 */
#include "testsupport.h"

#include "web/webpreview.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// Reads the body of a single-quoted JavaScript string literal with the escapes a script
// may hold; no value when the body would end the literal early or is not valid.
std::optional<QString> decodeJavaScriptString(const QString &body)
{
    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        // A raw quote or line terminator would end the literal, or the line, in a real script, so
        // the body is refused rather than decoded; JavaScript treats U+2028 and U+2029 as line
        // terminators too.
        if (c == '\'' || c == '\n' || c == '\r' || c == QChar(0x2028) || c == QChar(0x2029))
            return std::nullopt;
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the last character would escape the closing quote, so it is refused.
        if (++i >= body.size())
            return std::nullopt;
        const QChar e = body[i];
        // Reads exactly the given number of hex digits after the escape letter and moves i onto
        // the last of them. The length check matters because mid returns fewer characters near the
        // end of the body. Example: with i on the 'x' of "\x3C/", it reads "3C", yields 0x3C and
        // leaves i on 'C', so the loop goes on at '/'.
        const auto hex = [&](int digits) -> std::optional<QChar> {
            bool ok = false;
            const uint v = body.mid(i + 1, digits).toUInt(&ok, 16);
            if (!ok || body.mid(i + 1, digits).size() != digits)
                return std::nullopt;
            i += digits;
            return QChar(char16_t(v));
        };
        std::optional<QChar> decoded;
        switch (e.unicode()) {
        case 'n':
            decoded = QChar('\n');
            break;
        case 'r':
            decoded = QChar('\r');
            break;
        case 't':
            decoded = QChar('\t');
            break;
        case 'x':
            decoded = hex(2);
            break;
        case 'u':
            decoded = hex(4);
            break;
        default:
            if (e.isLetterOrNumber())
                return std::nullopt; // an escape this reader does not know
            decoded = e;
        }
        if (!decoded)
            return std::nullopt;
        out += *decoded;
    }
    return out;
}

// What node makes of a script's currentDir; no value when node is not installed.
std::optional<QString> evaluateWithNode(const QByteArray &script)
{
    // Gives no value only when node is absent. A run that fails returns error text instead, so the
    // comparison fails and shows node's stderr rather than being skipped.
    const QString node = QStandardPaths::findExecutable("node");
    if (node.isEmpty())
        return std::nullopt;
    QProcess p;
    // The node program evaluates the script read from standard input, then prints currentDir as
    // JSON.
    p.start(node, {"-e", "const fs = require('fs'); eval(fs.readFileSync(0, 'utf8'));"
                         "process.stdout.write(JSON.stringify(currentDir));"});
    p.write(script);
    p.closeWriteChannel();
    // Waits up to 20 seconds; a timeout or a nonzero exit code becomes the error text.
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return QString("<node failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    // JSON keeps U+2028 and friends visible; a JSON string is a JavaScript string.
    const QString json = QString::fromUtf8(p.readAllStandardOutput());
    // Wrapping the output in brackets lets QJsonDocument, which needs an array or object at the
    // top level, parse a bare JSON string.
    return QJsonDocument::fromJson(("[" + json + "]").toUtf8()).array().at(0).toString();
}

// A file that cannot be opened reads as "<missing>", so comparing it with the expected contents
// fails with a visible marker.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Each slot is one test; slots ending in _data supply rows to the slot of the same name.
class TestWebPreview : public QObject {
    Q_OBJECT

private slots:
    void escapesForASingleQuotedScriptString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain address") << "file:///home/ann/Towns/Alpha/"
                                       << "file:///home/ann/Towns/Alpha/";
        QTest::newRow("apostrophe") << "O'Brien"
                                    << "O\\'Brien";
        // Input a\'b becomes a\\\'b: the backslash is doubled first, then the quote gets its own
        // escape, so the quote cannot be freed by the doubled backslash.
        QTest::newRow("backslash before quote") << "a\\'b"
                                                << "a\\\\\\'b";
        QTest::newRow("double quote") << "say \"hi\""
                                      << "say \\\"hi\\\"";
        QTest::newRow("line breaks") << "a\r\nb\tc"
                                     << "a\\r\\nb\\tc";
        // '<' is expected as \x3C, so the escaped text can never contain "</script" that would
        // close an HTML script element.
        QTest::newRow("script end") << "</script><b>"
                                    << "\\x3C/script>\\x3Cb>";
        QTest::newRow("line separators") << QString("a") + QChar(0x2028) + "b" + QChar(0x2029) << "a\\u2028b\\u2029";
        // Control characters are expected as \x with two uppercase hex digits.
        QTest::newRow("control characters") << QString("a") + QChar(1) + QChar(0x7F) << "a\\x01\\x7F";
        QTest::newRow("non-ASCII stays") << "Zürich–Ost"
                                         << "Zürich–Ost";
    }
    void escapesForASingleQuotedScriptString()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(escapeForJavaScriptString(text), escaped);
        // The escaped form must decode back to exactly the original text.
        QCOMPARE(decodeJavaScriptString(escaped), std::optional<QString>(text));
        const QByteArray script = "var currentDir = '" + escaped.toUtf8() + "';";
        if (const auto evaluated = evaluateWithNode(script))
            QCOMPARE(*evaluated, text);
    }

    void currentDataHoldsTheProjectFolderAsAnAddress()
    {
        QTemporaryDir root;
        const QString folder = QDir(root.path()).filePath("My Towns/O'Brien");
        // The folder name holds a space and an apostrophe, so both URL encoding and quote escaping
        // are exercised.
        const QByteArray script = currentDataScript(folder);

        // The expected bytes are a UTF-8 byte order mark, then the statement with the folder as a
        // file URL and a trailing slash, then CRLF. The temporary root is percent-encoded with '/'
        // left alone, so the expectation holds for any temp path.
        const QByteArray expected = "\xEF\xBB\xBFvar currentDir = 'file://" +
                                    QUrl::toPercentEncoding(root.path(), "/") + "/My%20Towns/O\\'Brien/';\r\n";
        QCOMPARE(script, expected);

        // mid(3) drops the three byte-order-mark bytes and chopped(2) drops the CRLF.
        const QString line = QString::fromUtf8(script.mid(3)).chopped(2);
        QVERIFY(line.startsWith("var currentDir = '") && line.endsWith("';"));
        // mid(18) skips the 18 characters of "var currentDir = '" and chopped(2) removes the
        // closing "';".
        const auto value = decodeJavaScriptString(line.mid(18).chopped(2));
        QVERIFY(value);
        QCOMPARE(*value, QUrl::fromLocalFile(folder + "/").toString(QUrl::FullyEncoded));
        // The address must lead back to the folder, with a trailing slash.
        QCOMPARE(QUrl(*value).toLocalFile(), folder + "/");
        // Node is given the script without the byte order mark.
        if (const auto evaluated = evaluateWithNode(script.mid(3)))
            QCOMPARE(*evaluated, *value);
    }

    void currentDataOfAFolderWithAnAwkwardNameStaysOneStatement()
    {
        // Each piece of this name (quote, backslash, newline, "</script>", U+2028) could end the
        // string or the statement if left unescaped.
        const QString folder = QString("/srv/a'b\\c\n</script>") + QChar(0x2028) + "d";
        const QByteArray script = currentDataScript(folder);
        // Exactly one CRLF shows that the newline inside the name was escaped, so the statement
        // stays on one line.
        QCOMPARE(script.count("\r\n"), 1);
        QVERIFY(!script.contains("</"));
        const QString line = QString::fromUtf8(script.mid(3)).chopped(2);
        const auto value = decodeJavaScriptString(line.mid(18).chopped(2));
        QVERIFY(value);
        QCOMPARE(QUrl(*value).toLocalFile(), folder + "/");
    }

    void noFolderGivesAnEmptyAddress()
    {
        // Without a folder the address is an empty string, still framed by the byte order mark and
        // CRLF.
        QCOMPARE(currentDataScript(QString()), "\xEF\xBB\xBFvar currentDir = '';\r\n");
    }

    void localWebFolderIsInTheUsersDataFolder()
    {
        QTemporaryDir home;
        // Pointing XDG_DATA_HOME into a temporary folder makes the user's data location
        // predictable for the comparison.
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        QCOMPARE(localWebDirectory(), home.path() + "/Corvetta/Web-Files");
    }

    void preparesTheWebFolder_data()
    {
        QTest::addColumn<bool>("projectOpen");
        QTest::addColumn<bool>("viewerThere");
        QTest::addColumn<bool>("viewerOutdated");
        QTest::newRow("project open, empty web folder") << true << false << false;
        QTest::newRow("project open, viewer already there") << true << true << false;
        QTest::newRow("project open, viewer from an older program") << true << true << true;
        QTest::newRow("no project") << false << false << false;
    }
    void preparesTheWebFolder()
    {
        QFETCH(bool, projectOpen);
        QFETCH(bool, viewerThere);
        QFETCH(bool, viewerOutdated);
        Fixture fx;
        if (projectOpen)
            fx.openEmpty();
        QTemporaryDir root;
        const QString web = QDir(root.path()).filePath("Corvetta/Web-Files");
        if (viewerThere) {
            QDir().mkpath(web);
            QFile f(web + "/index.htm");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("the copy made earlier");
            f.flush();
            // The copy is dated 30 years back or 1 year ahead. The test expects the old one to be
            // replaced and the future-dated one to be kept.
            f.setFileTime(QDateTime::currentDateTime().addYears(viewerOutdated ? -30 : 1),
                          QFileDevice::FileModificationTime);
        }
        // A copy is expected when no viewer exists or the existing one is outdated.
        const bool copied = !viewerThere || viewerOutdated;

        QUrl url;
        const Result prepared = prepareWebPreview(fx.dm.state, fx.prompts, web, url);

        // CurrentData.js is expected in every case, matching the script for whatever
        // projectDirectory the state holds.
        QCOMPARE(readFile(web + "/CurrentData.js"), currentDataScript(fx.dm.state.projectDirectory));
        QCOMPARE(readFile(web + "/index.htm") == "the copy made earlier", !copied);
        // viewer.css appears only when the viewer files were copied in.
        QCOMPARE(QFileInfo::exists(web + "/viewer.css"), copied);
        if (projectOpen) {
            QCOMPARE(url, QUrl::fromLocalFile(web + "/index.htm"));
            QVERIFY(prepared);
            // Success leaves no messages and raises no prompts.
            QVERIFY(prepared.messages.isEmpty() && fx.prompts.records.isEmpty());
        } else {
            QVERIFY(url.isEmpty());
            QCOMPARE(prepared.messages, QStringList({"No project loaded"}));
        }
    }

    // The viewer would run the file as a script: the preview shows nothing and says why.
    void aProjectWithCodeInATableFileIsNotShown()
    {
        Fixture fx;
        fx.openEmpty();
        // stations.ptf holds only a table. lines.ptf runs a call before its table, so only
        // lines.ptf is expected to be named.
        fx.write("stations.ptf", ptfLines({"porTables[porTables.length] = new Array(", "\"ID\",\"Station\",", "2);"}));
        fx.write("lines.ptf", "alert(1);porTables[porTables.length] = new Array(\"ID\",1);");
        QTemporaryDir root;
        const QString web = root.filePath("web");
        QUrl url;
        const Result prepared = prepareWebPreview(fx.dm.state, fx.prompts, web, url);
        QVERIFY(!prepared && url.isEmpty());
        QCOMPARE(prepared.messages, QStringList({"The project is not shown in the browser because of these files:\n"
                                                 "lines.ptf: not a valid table file"}));
        // CurrentData.js is still written, with an empty address, so the viewer has no project to
        // load.
        QCOMPARE(readFile(web + "/CurrentData.js"), currentDataScript(QString()));
    }

    void aMissingViewerIsReported()
    {
        Fixture fx;
        fx.openEmpty();
        QTemporaryDir root;
        // The program directory points at a folder that does not exist, so there are no viewer
        // files to copy.
        fx.dm.state.programDirectory = root.filePath("nowhere");
        const QString web = root.filePath("web");
        QUrl url;
        const Result prepared = prepareWebPreview(fx.dm.state, fx.prompts, web, url);
        QVERIFY(!prepared && url.isEmpty());
        QCOMPARE(prepared.messages, QStringList({"Error during copying (4)"}));
    }
};

// No widgets are created, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestWebPreview)
#include "tst_webpreview.moc"

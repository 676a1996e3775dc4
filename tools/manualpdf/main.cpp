// manualpdf MANUAL.md OUTPUT.pdf
// Lays the manual out on A4 pages with page numbers. Run with QT_QPA_PLATFORM=offscreen
// on machines without a display.

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextStream>

namespace {

// Headings stand out a little more than the plain conversion makes them, tables get rules,
// and code blocks (the command lines) a light background.
const char *const kStyleSheet = "h1 { font-size: 20pt; color: #1e3c78; }"
                                "h2 { font-size: 15pt; color: #1e3c78; }"
                                "h3 { font-size: 12pt; color: #1e3c78; }"
                                "pre { background-color: #f0f0f0; }"
                                "table { border-color: #909090; }"
                                "th { background-color: #e4e8f0; }"
                                "td, th { padding: 3px; }"
                                "code { font-family: \"Liberation Mono\"; font-size: 9.5pt; }";

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        err << "Usage: manualpdf MANUAL.md OUTPUT.pdf\n";
        return 2;
    }
    QFile source(args.at(1));
    if (!source.open(QIODevice::ReadOnly)) {
        err << "manualpdf: cannot read " << args.at(1) << '\n';
        return 1;
    }
    const QString markdown = QString::fromUtf8(source.readAll());

    QTextDocument document;
    QFont body(QStringLiteral("Liberation Sans"));
    body.setStyleHint(QFont::SansSerif);
    body.setPointSizeF(10.5);
    document.setDefaultFont(body);
    document.setDefaultStyleSheet(QString::fromLatin1(kStyleSheet));
    document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    // The style sheet applies to HTML only; take the converted document through it once.
    document.setHtml(document.toHtml());

    const QString target = args.at(2);
    const QString partial = target + QStringLiteral(".part");
    {
        QPdfWriter writer(partial);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(20, 18, 20, 18), QPageLayout::Millimeter);
        writer.setResolution(300);
        writer.setTitle(QStringLiteral("Corvetta Rezo 1.3 — User Manual"));
        writer.setCreator(QStringLiteral("Corvetta Rezo"));
        document.print(&writer);
    }
    QFile::remove(target);
    if (QFileInfo(partial).size() == 0 || !QFile::rename(partial, target)) {
        err << "manualpdf: cannot write " << target << '\n';
        QFile::remove(partial);
        return 1;
    }
    return 0;
}

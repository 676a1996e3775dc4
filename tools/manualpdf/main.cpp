// manualpdf MANUAL.md MANUALDIR OUTPUT.pdf
// Lays the manual out as one HTML page, MANUALDIR/index.html, beside its pictures in
// MANUALDIR/pictures (where the manual's "pictures/..." images are found), and on A4 pages
// with page numbers as OUTPUT.pdf. Run with QT_QPA_PLATFORM=offscreen on machines without a
// display.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextStream>
#include <QUrl>

#include <algorithm>

namespace {

const QString kTitle = QStringLiteral("Corvetta Rezo 1.3 — User Manual");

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

// What a browser needs beyond what the document carries: a readable column, and pictures
// no wider than the window.
const char *const kPageStyle = "body { max-width: 52em; margin: 2em auto; padding: 0 1em; line-height: 1.35; }"
                               "img { max-width: 100%; height: auto; border: 1px solid #c8ccd4; }"
                               "pre { padding: 0.5em; }";

// The width of the PDF's text column in the document's layout units (pixels at 96 dpi): A4
// less the page margins below and the 2 cm on each side that printing a document adds.
constexpr double kColumnWidth = (210.0 - 2 * 20.0 - 2 * 20.0) / 25.4 * 96.0;
// Pictures of windows are printed a little smaller than the screen shows them, as a manual
// on paper does; they keep their pixels, so they stay sharp.
constexpr double kPictureScale = 0.75;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    const QString partial = path + QStringLiteral(".part");
    QFile f(partial);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush()) {
        f.remove();
        return false;
    }
    f.close();
    QFile::remove(path);
    return QFile::rename(partial, path);
}

// The page a browser shows: the document's own HTML with a title and the page style.
QByteArray htmlPage(const QTextDocument &document)
{
    QString html = document.toHtml();
    const QString head = QStringLiteral("<title>%1</title><style type=\"text/css\">%2</style>")
                             .arg(kTitle.toHtmlEscaped(), QString::fromLatin1(kPageStyle));
    html.replace(QStringLiteral("</head>"), head + QStringLiteral("</head>"));
    return html.toUtf8();
}

// The pictures the manual shows, with their place in the document.
QList<std::pair<QTextFragment, QTextImageFormat>> picturesOf(const QTextDocument &document)
{
    QList<std::pair<QTextFragment, QTextImageFormat>> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                pictures.append({it.fragment(), it.fragment().charFormat().toImageFormat()});
    return pictures;
}

// The first picture the manual shows that is not in its folder; empty when all are there. A
// manual must not go out without them.
QString missingPicture(const QTextDocument &document, const QString &manualDir)
{
    for (const auto &picture : picturesOf(document))
        if (QImage(QDir(manualDir).filePath(picture.second.name())).isNull())
            return picture.second.name();
    return QString();
}

// Every picture at three quarters of its size, at most as wide as the PDF's text column,
// keeping its proportions.
void fitPictures(QTextDocument &document, const QString &manualDir)
{
    for (auto &[fragment, format] : picturesOf(document)) {
        const QImage image(QDir(manualDir).filePath(format.name()));
        const double width = std::min<double>(image.width() * kPictureScale, kColumnWidth);
        format.setWidth(width);
        format.setHeight(width * image.height() / std::max(1, image.width()));
        QTextCursor cursor(&document);
        cursor.setPosition(fragment.position());
        cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        err << "Usage: manualpdf MANUAL.md MANUALDIR OUTPUT.pdf\n";
        return 2;
    }
    QFile source(args.at(1));
    if (!source.open(QIODevice::ReadOnly)) {
        err << "manualpdf: cannot read " << args.at(1) << '\n';
        return 1;
    }
    const QString markdown = QString::fromUtf8(source.readAll());
    const QString manualDir = args.at(2);

    QTextDocument document;
    QFont body(QStringLiteral("Liberation Sans"));
    body.setStyleHint(QFont::SansSerif);
    body.setPointSizeF(10.5);
    document.setDefaultFont(body);
    document.setDefaultStyleSheet(QString::fromLatin1(kStyleSheet));
    document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    // The style sheet applies to HTML only; take the converted document through it once.
    document.setHtml(document.toHtml());
    document.setMetaInformation(QTextDocument::DocumentTitle, kTitle);
    // The pictures are named relative to the manual's page, which is where they are read from.
    document.setMetaInformation(
        QTextDocument::DocumentUrl,
        QUrl::fromLocalFile(QDir(manualDir).absoluteFilePath(QStringLiteral("index.html"))).toString());

    if (const QString missing = missingPicture(document, manualDir); !missing.isEmpty()) {
        err << "manualpdf: the picture " << missing << " is missing in " << manualDir << '\n';
        return 1;
    }
    if (!QDir().mkpath(manualDir) ||
        !writeFile(QDir(manualDir).filePath(QStringLiteral("index.html")), htmlPage(document))) {
        err << "manualpdf: cannot write " << QDir(manualDir).filePath(QStringLiteral("index.html")) << '\n';
        return 1;
    }
    fitPictures(document, manualDir);
    const QString target = args.at(3);
    const QString partial = target + QStringLiteral(".part");
    {
        QPdfWriter writer(partial);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(20, 18, 20, 18), QPageLayout::Millimeter);
        writer.setResolution(300);
        writer.setTitle(kTitle);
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

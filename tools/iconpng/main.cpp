// Renders the program icon (an SVG file) into PNG files of the sizes the desktop's icon
// theme asks for: iconpng ICON.svg SIZE OUT.png [SIZE OUT.png ...]
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

// Reads one SVG, then for each size and path pair after it paints the SVG onto a transparent
// square of that side and saves it as PNG, creating the path's folder; it stops at the first bad
// size or failed write, and any files already written stay.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    // The SVG must be followed by whole pairs, so the count is odd and at least three; "a.svg 16"
    // (two) and "a.svg 16 x.png 32" (four) are refused.
    if (args.size() < 3 || args.size() % 2 == 0) {
        err << "usage: iconpng ICON.svg SIZE OUT.png [SIZE OUT.png ...]\n";
        return 2;
    }
    QSvgRenderer svg(args.at(0));
    if (!svg.isValid()) {
        err << "iconpng: cannot read " << args.at(0) << '\n';
        return 1;
    }
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        bool ok = false;
        const int side = args.at(i).toInt(&ok);
        if (!ok || side < 1 || side > 4096) {
            err << "iconpng: not a size: " << args.at(i) << '\n';
            return 2;
        }
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // With no target rectangle the SVG is scaled to fill the whole side by side image.
        svg.render(&painter);
        painter.end();
        const QString out = args.at(i + 1);
        if (!QDir().mkpath(QFileInfo(out).absolutePath()) || !image.save(out, "PNG")) {
            err << "iconpng: cannot write " << out << '\n';
            return 1;
        }
    }
    return 0;
}

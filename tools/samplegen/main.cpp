// Writes the sample project SampleTown into a folder, e.g. data/samples/SampleTown:
//
//   corvetta_samplegen data/samples/SampleTown [--preview DIR]
//
// --preview also writes each map as PNG with the raster, for checking the layout by eye.

#include "sampletown.h"
#include "townplan.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // Rendering needs fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);

    QStringList args = app.arguments().mid(1);
    QString preview;
    const int previewAt = args.indexOf(QStringLiteral("--preview"));
    if (previewAt >= 0 && previewAt + 1 < args.size()) {
        preview = args.at(previewAt + 1);
        args.remove(previewAt, 2);
    }
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-'))) {
        err << "Usage: corvetta_samplegen OUTDIR [--preview DIR]\n";
        return 2;
    }

    QString error;
    if (!corvetta::samplegen::writeTownProject(corvetta::samplegen::sampleTownPlan(), args.first(), preview, &error)) {
        err << "corvetta_samplegen: " << error << '\n';
        return 1;
    }
    return 0;
}

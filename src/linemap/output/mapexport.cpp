#include "linemap/output/mapexport.h"

#include "storage/maprows.h"
#include "storage/savefile.h"
#include "storage/tdm1.h"

#include <QFileInfo>
#include <QImageWriter>

namespace corvetta {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QByteArray imageFormatName(OutputFormat format)
{
    switch (format) {
    case OutputFormat::Jpeg:
        return "jpg";
    case OutputFormat::Bmp:
        return "bmp";
    case OutputFormat::Png:
        return "png";
    default:
        return {};
    }
}

} // namespace

int findLineMap(Tdm1 &dm, const QString &nameOrId)
{
    const int byName = dm.LineMapIDByName(nameOrId);
    if (byName >= 0)
        return byName;
    bool isNumber = false;
    const int id = nameOrId.trimmed().toInt(&isNumber);
    if (!isNumber || id <= 0)
        return -1;
    for (int r = 0; r < dm.cdsLineMaps.rowCount(); ++r)
        if (dm.cdsLineMaps.intValue(r, QStringLiteral("ID")) == id)
            return id;
    return -1;
}

RenderSettings MapRenderOptions::settings() const
{
    RenderSettings s;
    s.zoom = size.zoom;
    s.width = size.width;
    s.height = size.height;
    s.show = show;
    s.backgroundImageFile = backgroundImage;
    return s;
}

bool prepareMapForOutput(Tdm1 &dm, int lineMapId, TLineMapPrefs &prefs, MapRows &rows, QString *error)
{
    QString name;
    for (int r = 0; r < dm.cdsLineMaps.rowCount(); ++r)
        if (dm.cdsLineMaps.intValue(r, QStringLiteral("ID")) == lineMapId)
            name = dm.cdsLineMaps.textValue(r, QStringLiteral("Name"));

    // A map without a record would otherwise be drawn with the settings of the map read
    // before it.
    prefs = TLineMapPrefs();
    prefs.Name = name;
    LoadLineMapPrefsTable(dm, dm.projectFile(dm.cdsLineMapPrefs.fileName()));
    if (!ReadLineMapPrefs(dm, lineMapId, prefs)) {
        setError(error, QStringLiteral("The settings of the line map %1 were not found in %2.")
                            .arg(name.isEmpty() ? QString::number(lineMapId) : name, dm.cdsLineMapPrefs.fileName()));
        prefs = TLineMapPrefs();
        prefs.Name = name;
        return false;
    }
    prefs.Name = name;
    if (prefs.Width < 1 || prefs.Height < 1) {
        setError(error, QStringLiteral("The line map %1 has no size (%2 x %3 pixel).")
                            .arg(name)
                            .arg(prefs.Width)
                            .arg(prefs.Height));
        return false;
    }
    if (const QString problem = fittedSizeProblem(name, prefs.Width, prefs.Height); !problem.isEmpty()) {
        setError(error, problem);
        return false;
    }

    // A missing per-map file leaves its table empty; an unreadable one has shown its message.
    rows.load(dm, lineMapId);
    return true;
}

SizeEntry refuseEmptyImage(const SizeEntry &entry)
{
    if (entry.outcome != SizeEntry::Accepted ||
        (entry.size.zoom > 0 && entry.size.width >= 1 && entry.size.height >= 1))
        return entry;
    SizeEntry refused;
    refused.outcome = SizeEntry::Refused;
    refused.message = QStringLiteral("Value too small: the image must be at least 1 pixel wide and high");
    return refused;
}

bool writeMapImage(const QImage &image, const QString &path, QString *error)
{
    const QByteArray format = imageFormatName(outputFormatFor(path));
    if (format.isEmpty()) {
        setError(error, unknownFormatMessage(path));
        return false;
    }
    if (image.isNull()) {
        setError(error, QStringLiteral("There is no image to save."));
        return false;
    }
    const Result written = writeFileAtomically(path, [&](QIODevice &file) {
        QImageWriter writer(&file, format);
        return writer.write(image) ? Result::success() : Result::failure(writer.errorString());
    });
    if (!written) {
        setError(error, QStringLiteral("The file %1 could not be written: %2").arg(path, written.message()));
        return false;
    }
    return true;
}

bool writeMapFile(const MapScene &scene, const MapRenderOptions &options, const QString &path, QString *error)
{
    const RenderSettings settings = options.settings();
    DrawResult result;
    switch (outputFormatFor(path)) {
    case OutputFormat::Unknown:
        setError(error, unknownFormatMessage(path));
        return false;
    case OutputFormat::Svg:
        result = RenderSceneSvg(scene, settings, path);
        break;
    case OutputFormat::Pdf:
        result = RenderScenePdf(scene, settings, path);
        break;
    case OutputFormat::Jpeg:
    case OutputFormat::Bmp:
    case OutputFormat::Png: {
        const QImage image = RenderSceneImage(scene, settings, &result);
        if (!result.ok)
            break;
        return writeMapImage(image, path, error);
    }
    }
    if (!result.ok)
        setError(error, result.error);
    return result.ok;
}

} // namespace corvetta

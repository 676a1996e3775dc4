/*
 * Draws a stored line map of the open project into a file. findLineMap turns the name or ID a user
 * gives into an ID, prepareMapForOutput reloads the preference table and copies that map's record
 * and per-map rows, and writeMapFile picks a renderer by the extension of the path. Picture
 * formats are checked against free memory before rendering and then go to writeMapImage, which
 * writes through writeFileAtomically; the SVG and PDF renderers are given the path themselves.
 */
#include "linemap/output/mapexport.h"

#include "storage/maprows.h"
#include "storage/savefile.h"
#include "storage/tdm1.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageWriter>

namespace corvetta {

namespace {

// Only the three pixel formats get a QImageWriter name; any other format gives an empty name,
// which writeMapImage reports as an unknown extension.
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
    // A name is tried before an ID, so a map named 7 is found by its name even when another map
    // has the ID 7.
    const int byName = dm.LineMapIDByName(nameOrId);
    if (byName >= 0)
        return byName;
    bool isNumber = false;
    // Surrounding spaces are ignored, so " 12 " reads as 12; the number counts as an ID only when
    // some row of cdsLineMaps carries it, and zero or a negative number never does.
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

Result prepareMapForOutput(Tdm1 &dm, int lineMapId, TLineMapPrefs &prefs, MapRows &rows)
{
    QString name;
    for (int r = 0; r < dm.cdsLineMaps.rowCount(); ++r)
        if (dm.cdsLineMaps.intValue(r, QStringLiteral("ID")) == lineMapId)
            name = dm.cdsLineMaps.textValue(r, QStringLiteral("Name"));

    // A map without a record would otherwise be drawn with the settings of the map read
    // before it.
    prefs = TLineMapPrefs();
    prefs.Name = name;
    // A preference file that cannot be read is reported; the map is then not found in it.
    Result result;
    result.messages += LoadLineMapPrefsTable(dm, dm.projectFile(dm.cdsLineMapPrefs.fileName())).messages;
    // On a miss prefs is reset once more, so nothing a failed read left in it can be drawn; a map
    // without a name is named by its ID in the message.
    if (!ReadLineMapPrefs(dm, lineMapId, prefs)) {
        prefs = TLineMapPrefs();
        prefs.Name = name;
        return result.fail(
            QCoreApplication::translate("MapOutput", "The settings of the line map %1 were not found in %2.")
                .arg(name.isEmpty() ? QString::number(lineMapId) : name, dm.cdsLineMapPrefs.fileName()));
    }
    // Set again after the read, so the name from the map list wins over whatever the record holds.
    prefs.Name = name;
    if (prefs.Width < 1 || prefs.Height < 1)
        return result.fail(QCoreApplication::translate("MapOutput", "The line map %1 has no size (%2 x %3 pixel).")
                               .arg(name)
                               .arg(prefs.Width)
                               .arg(prefs.Height));
    // Catches sizes that only fail once fitted, such as a map so much wider than tall that its
    // height rounds to 0 pixels at the fitting zoom.
    if (const QString problem = fittedSizeProblem(name, prefs.Width, prefs.Height); !problem.isEmpty())
        return result.fail(problem);

    // A missing per-map file leaves its table empty; an unreadable one is reported and the
    // map drawn without its rows.
    result.messages += rows.load(dm, lineMapId).messages;
    return result;
}

SizeEntry refuseEmptyImage(const SizeEntry &entry)
{
    if (entry.outcome != SizeEntry::Accepted ||
        (entry.size.zoom > 0 && entry.size.width >= 1 && entry.size.height >= 1))
        return entry;
    SizeEntry refused;
    refused.outcome = SizeEntry::Refused;
    refused.message =
        QCoreApplication::translate("MapOutput", "Value too small: the image must be at least 1 pixel wide and high");
    return refused;
}

Result writeMapImage(const QImage &image, const QString &path)
{
    // The extension is checked before the image, so a wrong file name is reported even when there
    // is nothing to save.
    const QByteArray format = imageFormatName(outputFormatFor(path));
    if (format.isEmpty())
        return Result::failure(unknownFormatMessage(path));
    if (image.isNull())
        return Result::failure(QCoreApplication::translate("MapOutput", "There is no image to save."));
    const Result written = writeFileAtomically(path, [&](QIODevice &file) {
        QImageWriter writer(&file, format);
        return writer.write(image) ? Result::success() : Result::failure(writer.errorString());
    });
    if (!written)
        return Result::failure(
            QCoreApplication::translate("MapOutput", "The file %1 could not be written: %2").arg(path, written.reason));
    return Result::success();
}

Result writeMapFile(const MapScene &scene, const MapRenderOptions &options, const QString &path, qint64 freeMemory)
{
    const RenderSettings settings = options.settings();
    DrawResult result;
    switch (outputFormatFor(path)) {
    case OutputFormat::Unknown:
        return Result::failure(unknownFormatMessage(path));
    case OutputFormat::Svg:
        result = renderSceneSvg(scene, settings, path);
        break;
    case OutputFormat::Pdf:
        result = renderScenePdf(scene, settings, path);
        break;
    case OutputFormat::Jpeg:
    case OutputFormat::Bmp:
    case OutputFormat::Png: {
        // The memory check uses the size the scene will be drawn at and runs before
        // renderSceneImage, so a picture too large for free memory is refused before it is made.
        const QSize size = drawnSize(scene, settings);
        if (const QString problem = pictureMemoryProblem(size.width(), size.height(), freeMemory); !problem.isEmpty())
            return Result::failure(problem);
        const QImage image = renderSceneImage(scene, settings, &result);
        // A failed render leaves the switch through the break and returns the draw result that
        // carries the failure.
        if (!result.ok)
            break;
        return writeMapImage(image, path);
    }
    }
    return result;
}

} // namespace corvetta

#include "storage/tdm1.h"

#include "storage/prompts.h"
#include "storage/ptf.h"

#include <QFileInfo>

namespace corvetta {

namespace {

// Files written before the offsets were renamed carry LineDistanceH/LineDistanceV in their
// header line. Only that line is changed; the rows stay byte for byte.
void renameLegacyOffsetColumns(const QString &path)
{
    const auto bytes = readWholeFile(path);
    if (!bytes)
        return;
    qsizetype start = 0;
    for (int line = 0; line < 2; ++line) {
        start = bytes->indexOf('\n', start);
        if (start < 0)
            return;
        ++start;
    }
    qsizetype end = bytes->indexOf('\n', start);
    if (end < 0)
        end = bytes->size();
    QByteArray header = bytes->mid(start, end - start);
    if (!header.contains("LineDistanceH"))
        return;
    header.replace("LineDistanceH", "OffsetX").replace("LineDistanceV", "OffsetY");
    writeWholeFile(path, bytes->left(start) + header + bytes->mid(end));
}

} // namespace

namespace {

bool loadPerMapFile(Tdm1 &dm, Table &table, const QString &prefix, int lineMapId, bool renameOffsets)
{
    const QString path = dm.projectFile(Tdm1::perMapFileName(prefix, lineMapId));
    // The rows of the map read before must never stay behind under this map's ID, not even
    // when this map's file turns out to be unreadable.
    table.clear();
    if (!QFileInfo::exists(path))
        return true;
    if (renameOffsets)
        renameLegacyOffsetColumns(path);
    if (LoadTableFromPTF(path, table, dm.prompts()))
        return true;
    dm.prompts()->information(QStringLiteral("Error loading the file %1!").arg(path));
    return false;
}

} // namespace

bool Tdm1::LoadLineMapStations(int lineMapId)
{
    return loadPerMapFile(*this, cdsLineMapStations, QStringLiteral("lms_"), lineMapId, false);
}

bool Tdm1::LoadLineMapStationPrefs(int lineMapId)
{
    return loadPerMapFile(*this, cdsLineMapIndividualStationPrefs, QStringLiteral("lmisp_"), lineMapId, true);
}

bool Tdm1::LoadLineMapMultiStationPrefs(int lineMapId)
{
    return loadPerMapFile(*this, cdsLineMapIndividualMultiStationPrefs, QStringLiteral("lmimsp_"), lineMapId, true);
}

} // namespace corvetta

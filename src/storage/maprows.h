#pragma once

#include "base/result.h"
#include "storage/table.h"

namespace corvetta {

class Tdm1;

// The rows of one line map that live in files of their own: its station positions
// (lms_<id>.ptf), its station text rows (lmisp_<id>.ptf) and its transfer station text rows
// (lmimsp_<id>.ptf). Every window that has a map open owns one MapRows for it, so windows on
// two maps never overwrite each other's rows. The tables have the fields and sort orders of
// the data module's tables of the same name.
class MapRows {
public:
    explicit MapRows(const Tdm1 &dm);

    int lineMapId() const { return m_lineMapId; }

    Table stations;          // like Tdm1::cdsLineMapStations
    Table stationPrefs;      // like Tdm1::cdsLineMapIndividualStationPrefs
    Table multiStationPrefs; // like Tdm1::cdsLineMapIndividualMultiStationPrefs

    // Reads the three files of a map (a missing file is an empty table). Each table is
    // emptied first, so rows of another map never stay behind. Fails when a file exists but
    // cannot be read, saying which.
    Result load(Tdm1 &dm, int lineMapId);
    Result reloadStations(Tdm1 &dm);
    Result reloadStationPrefs(Tdm1 &dm);
    Result reloadMultiStationPrefs(Tdm1 &dm);

    // Writes one file of the map in its file order; fails when it cannot be written.
    Result saveStations(Tdm1 &dm);
    Result saveStationPrefs(Tdm1 &dm);
    Result saveMultiStationPrefs(Tdm1 &dm);

private:
    int m_lineMapId = -1;
};

} // namespace corvetta

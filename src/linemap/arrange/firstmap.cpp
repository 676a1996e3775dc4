/*
 * Draws the first map of an imported project by asking drawNetworkMap for a layout from geographic
 * positions, then arranging the new map's names. The size limits come from maxSize, each capped by
 * the largest a map may be. Cancellation is checked once the layout returns and ends everything
 * before the names are touched. A failed layout gives back its failure kind, with a leading
 * sentence followed by the layout's own messages and warnings. A drawn map gets a summary of its
 * size, raster and counts, then a report on how its names were placed.
 */
#include "linemap/arrange/firstmap.h"

#include "linemap/arrange/arrangemap.h"
#include "linemap/layout/routing.h"
#include "linemap/names/arrangenames.h"
#include "linemap/prefs/linemapedits.h"
#include "linemap/prefs/maplimits.h"
#include "storage/tdm1.h"

#include <QCoreApplication>

#include <algorithm>
#include <tuple>

namespace corvetta {

Result drawFirstMap(Tdm1 &dm, const QString &name, const QSize &maxSize, const std::function<bool()> &cancelled)
{
    ArrangeOptions options;
    options.from = ArrangeFrom::Geographic;
    options.cancelled = cancelled;
    // An invalid maxSize leaves the default limits of layout::Limits untouched.
    if (maxSize.isValid()) {
        options.limits.maxWidth = std::min(maxSize.width(), kLargestMapSide);
        options.limits.maxHeight = std::min(maxSize.height(), kLargestMapSide);
        // The product is taken in 64 bits because width times height can pass the int range: 50000
        // × 50000 is 2.5·10⁹ before the cap applies.
        options.limits.maxPixels = std::min(qint64(maxSize.width()) * maxSize.height(), kLargestMapPixels);
    }
    const ArrangedMap map = drawNetworkMap(dm, name, options);
    // A true answer from cancelled after the layout has returned also ends here, so the names of
    // that map are not arranged.
    if ((cancelled && cancelled()) || map.result.failedWith(Failure::Cancelled))
        return Result::failure(Failure::Cancelled, layout::cancelledText());
    if (!map.result) {
        // The summary's "No map was drawn" leads; the layout's reasons follow.
        Result failed = Result::failure(
            map.result.kind, QCoreApplication::translate("Import", "the automatic layout found no drawing that keeps "
                                                                   "the rules of a map."));
        failed.messages += map.result.messages;
        failed.warnings += map.result.warnings;
        return failed;
    }
    Result drawn = map.result;
    TLineMapPrefs prefs;
    // Its result is ignored, so the summary shows whatever prefs holds after the call.
    std::ignore = lineMapSettings(dm, map.name, prefs);
    drawn.tell(QCoreApplication::translate("Import", "The map \"%1\" was drawn automatically: %2 × %3 pixels, "
                                                     "raster %4, %5 stations on %6 stretches.")
                   .arg(map.name)
                   .arg(prefs.Width)
                   .arg(prefs.Height)
                   .arg(prefs.LineRasterWidth)
                   .arg(map.stats.stations)
                   .arg(map.stats.edges));
    // Its names, so that none touches another name, a line or a station.
    const ResultOf<ArrangedNames> names = arrangeNames(dm, map.lineMapId);
    if (!names) {
        drawn.messages += names.messages;
        drawn.tell(QCoreApplication::translate("Import", "Its names could not be arranged."));
    } else if (names.value.arrangement.after.isEmpty()) {
        drawn.tell(QCoreApplication::translate("Import", "Its names were arranged: none touches another name, a "
                                                         "line or a station."));
    } else {
        drawn.tell(QCoreApplication::translate("Import", "Its names were arranged; %1 of %2 found no free place:")
                       .arg(names.value.arrangement.after.size())
                       .arg(names.value.arrangement.names));
        // With 14 names left colliding, the first 10 are described, followed by "… and 4 more."
        constexpr int kListed = 10;
        for (const NameCollision &c : names.value.arrangement.after.mid(0, kListed))
            drawn.tell(describeNameCollision(c));
        if (names.value.arrangement.after.size() > kListed)
            drawn.tell(QCoreApplication::translate("Import", "… and %1 more.")
                           .arg(names.value.arrangement.after.size() - kListed));
    }
    return drawn;
}

} // namespace corvetta

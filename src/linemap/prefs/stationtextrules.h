#pragma once

#include "linemap/prefs/linemapprefs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvetta {

// One entry of a text direction drop-down and the rotation it stands for.
struct TextDirectionChoice {
    QString text;
    int rotation = 0;
    bool operator==(const TextDirectionChoice &) const = default;
};

// One entry of the "Position" list of the editor's station text settings: the side of the
// line, alignment and rotation it stores.
struct StationTextPositionEntry {
    QString text;
    int position = 0;
    int textDirection = 0;
    int rotation = 0;
    bool operator==(const StationTextPositionEntry &) const = default;
};

// How the preference dialog shows and changes the default placement of station names.
//
// The two offset fields of a class show the stored offsets with a sign per class and
// position, chosen so that a positive entry always moves the name away from the line; a
// typed value is stored through the same sign. Switching the position keeps what the fields
// show and mirrors the stored values instead.
class StationTextRules {
public:
    // The choices of "Position relative to line" for a class: "Above"/"Below" or "Left"/"Right".
    static QStringList positionTexts(TAlignment cls);
    // Caption of the horizontal and vertical offset field of a class.
    static QString offsetXCaption(TAlignment cls);
    static QString offsetYCaption(TAlignment cls);
    // +1 or −1: shown value = stored value · sign, stored value = shown value · sign.
    static int offsetXSign(TAlignment cls, int position);
    static int offsetYSign(TAlignment cls, int position);
    static int shownOffsetX(TAlignment cls, const TStationDirectionPrefs &p)
    {
        return p.OffsetX * offsetXSign(cls, p.Position);
    }
    static int shownOffsetY(TAlignment cls, const TStationDirectionPrefs &p)
    {
        return p.OffsetY * offsetYSign(cls, p.Position);
    }
    static void setShownOffsetX(TAlignment cls, TStationDirectionPrefs &p, int shown);
    static void setShownOffsetY(TAlignment cls, TStationDirectionPrefs &p, int shown);

    // Only names beside horizontal lines have an alignment; the direction is offered for
    // horizontal lines aligned Left or Right and for vertical lines.
    static bool alignmentShown(TAlignment cls);
    static bool directionShown(TAlignment cls, int alignment);
    // The direction drop-down of a class at a position and alignment (empty when hidden).
    static QList<TextDirectionChoice> directionChoices(TAlignment cls, int position, int alignment);

    // The user picks another position or alignment for the class.
    static void changePosition(TAlignment cls, TStationDirectionPrefs &p, int position);
    static void changeAlignment(TAlignment cls, TStationDirectionPrefs &p, int alignment);

    // --- transfer stations ---------------------------------------------------------------
    // "Right Top" … "Bottom Right", by TMultiStationPosition code.
    static QStringList multiPositionTexts();
    // The alignment a position imposes; none for the two middle positions, where the
    // user chooses.
    static std::optional<int> forcedMultiAlignment(int position);
    static QList<TextDirectionChoice> multiDirectionChoices(int position, int alignment);
    static void changeMultiPosition(TLineMapPrefs &p, int position);
    static void changeMultiAlignment(TLineMapPrefs &p, int alignment);

    // --- the line map editor's station text list ----------------------------------------
    // The combinations the editor offers for names beside a line of a class: fourteen for
    // horizontal lines, six for vertical ones, two for each diagonal class.
    static QList<StationTextPositionEntry> stationPositionEntries(TAlignment cls);
    // The entry a stored combination selects, −1 when none matches. Horizontal lines compare
    // all three codes, vertical lines the position and the rotation, diagonal lines only the
    // position.
    static int stationPositionIndex(TAlignment cls, int position, int textDirection, int rotation);

    // "Left", "Center", "Right", by TTextDirection code.
    static QStringList alignmentTexts();
    // The entry of `choices` with this rotation, or 0 (the horizontal entry).
    static int choiceIndex(const QList<TextDirectionChoice> &choices, int rotation);
};

} // namespace corvetta

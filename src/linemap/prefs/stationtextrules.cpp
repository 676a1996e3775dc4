/*
 * Translates between the stored placement of station names (TStationDirectionPrefs per line class,
 * and the transfer-station fields of TLineMapPrefs) and what the preference and editor controls
 * show. The sign helpers decide how a stored offset is shown and how a typed one is stored.
 * directionChoices and multiDirectionChoices build the rotation lists that a drop-down offers for
 * the current position and alignment. The change* methods apply a new pick and rewrite offsets and
 * rotation so they fit those lists. stationPositionEntries and stationPositionIndex map the
 * editor's single combined list to and from the three stored codes.
 */
#include "linemap/prefs/stationtextrules.h"

#include <QCoreApplication>

#include <cstdlib>

namespace corvetta {

namespace {

// The captions are read when a list is filled, in the language the windows show.
QString horizontalText()
{
    return QCoreApplication::translate("StationText", "horizontal");
}

QString diagonalText()
{
    return QCoreApplication::translate("StationText", "diagonal");
}

QString verticalText()
{
    return QCoreApplication::translate("StationText", "vertical");
}

QString diagonalUpText()
{
    return QCoreApplication::translate("StationText", "diagonal up");
}

QString diagonalDownText()
{
    return QCoreApplication::translate("StationText", "diagonal down");
}

// Horizontal, diagonal, vertical for a name beside a horizontal line; the sign makes the
// turned name lean away from the line on the side where it stands.
int weSign(int position, int alignment)
{
    const bool left = alignment == DIRTOP;
    // Above with left alignment gives +1, and each change of side or of alignment flips it:
    // above/right and below/left give −1, below/right gives +1. DIRMIDDLE counts as right here.
    return (position == ABOVE) == left ? 1 : -1;
}

} // namespace

QStringList StationTextRules::positionTexts(TAlignment cls)
{
    // For vertical lines the code ABOVE stands for the left side and BELOW for the right, as the
    // entries of stationPositionEntries show.
    if (cls == NS)
        return {QCoreApplication::translate("StationText", "Left"),
                QCoreApplication::translate("StationText", "Right")};
    return {QCoreApplication::translate("StationText", "Above"), QCoreApplication::translate("StationText", "Below")};
}

QString StationTextRules::offsetXCaption(TAlignment cls)
{
    // The offset that runs along the line never changes sign (offsetXSign is 1 for WE, offsetYSign
    // is 1 for NS), and it is captioned as a placement rather than an offset.
    return cls == WE ? QCoreApplication::translate("StationText", "Horizontal placement:")
                     : QCoreApplication::translate("StationText", "Horizontal text offset:");
}

QString StationTextRules::offsetYCaption(TAlignment cls)
{
    return cls == NS ? QCoreApplication::translate("StationText", "Vertical text placement:")
                     : QCoreApplication::translate("StationText", "Vertical text offset:");
}

int StationTextRules::offsetXSign(TAlignment cls, int position)
{
    // Worked example: on a vertical line with the name on the left (ABOVE), a shown 4 is stored as
    // −4. NWSE flips on BELOW instead of ABOVE. Codes outside the four classes fall through to +1.
    switch (cls) {
    case WE:
        return 1;
    case NS:
    case SWNE:
        return position == ABOVE ? -1 : 1;
    case NWSE:
        return position == BELOW ? -1 : 1;
    }
    return 1;
}

int StationTextRules::offsetYSign(TAlignment cls, int position)
{
    if (cls == NS)
        return 1;
    // Every class but NS shows the vertical offset of a name above the line negated: a shown 5 is
    // stored as −5 above the line and as 5 below it.
    return position == ABOVE ? -1 : 1;
}

void StationTextRules::setShownOffsetX(TAlignment cls, TStationDirectionPrefs &p, int shown)
{
    // The sign is ±1, so multiplying by it again exactly inverts shownOffsetX.
    p.OffsetX = shown * offsetXSign(cls, p.Position);
}

void StationTextRules::setShownOffsetY(TAlignment cls, TStationDirectionPrefs &p, int shown)
{
    p.OffsetY = shown * offsetYSign(cls, p.Position);
}

bool StationTextRules::alignmentShown(TAlignment cls)
{
    return cls == WE;
}

bool StationTextRules::directionShown(TAlignment cls, int alignment)
{
    return cls == NS || (cls == WE && alignment != DIRMIDDLE);
}

QList<TextDirectionChoice> StationTextRules::directionChoices(TAlignment cls, int position, int alignment)
{
    // An empty list means the drop-down is hidden; diagonal classes and centred horizontal names
    // always get one.
    if (!directionShown(cls, alignment))
        return {};
    if (cls == WE) {
        // Example: above and right aligned gives s = −1, so the list is 0, −45, −90. These are the
        // same rotations that stationPositionEntries lists for that combination.
        const int s = weSign(position, alignment);
        return {{horizontalText(), 0}, {diagonalText(), 45 * s}, {verticalText(), 90 * s}};
    }
    // On the left side (ABOVE), diagonal up is −45 and diagonal down is 45; on the right side it
    // is the reverse.
    const int s = position == ABOVE ? 1 : -1;
    return {{horizontalText(), 0}, {diagonalUpText(), -45 * s}, {diagonalDownText(), 45 * s}};
}

void StationTextRules::changePosition(TAlignment cls, TStationDirectionPrefs &p, int position)
{
    // A repeated pick must not mirror the stored values a second time.
    if (p.Position == position)
        return;
    p.Position = quint8(position);
    switch (cls) {
    case WE:
        // The Y sign flips between above and below, so negating the stored offset keeps the shown
        // value. The turned name is re-signed for the new side with weSign, with a centred name
        // treated as left aligned. Example: above, left, 45 moved below becomes −45.
        p.OffsetY = -p.OffsetY;
        p.Rotation = std::abs(p.Rotation) * weSign(position, p.TextDirection == DIRBOTTOM ? DIRBOTTOM : DIRTOP);
        break;
    case NS:
        // Here only the X sign depends on the side. Up and down diagonals swap between the sides,
        // so the rotation is mirrored.
        p.OffsetX = -p.OffsetX;
        p.Rotation = -p.Rotation;
        break;
    case NWSE:
    case SWNE:
        // Both signs flip with the side for the diagonal classes, and these classes have no
        // direction control, so the rotation goes back to 0.
        p.OffsetX = -p.OffsetX;
        p.OffsetY = -p.OffsetY;
        p.Rotation = 0;
        break;
    }
}

void StationTextRules::changeAlignment(TAlignment cls, TStationDirectionPrefs &p, int alignment)
{
    // The early return keeps a repeated pick from mirroring the rotation again.
    if (p.TextDirection == alignment)
        return;
    const int old = p.TextDirection;
    p.TextDirection = quint8(alignment);
    if (cls != WE)
        return;
    // A centred name has no direction control, so it stays unturned. Between left and right the
    // weSign factor flips, so negating keeps the same horizontal, diagonal or vertical pick:
    // above, 45 left becomes −45 right. Coming from centred, the rotation is left as it was.
    if (alignment == DIRMIDDLE)
        p.Rotation = 0;
    else if (old != DIRMIDDLE)
        p.Rotation = -p.Rotation;
}

QStringList StationTextRules::multiPositionTexts()
{
    return {QCoreApplication::translate("StationText", "Right Top"),
            QCoreApplication::translate("StationText", "Right Center"),
            QCoreApplication::translate("StationText", "Right Bottom"),
            QCoreApplication::translate("StationText", "Left Top"),
            QCoreApplication::translate("StationText", "Left Center"),
            QCoreApplication::translate("StationText", "Left Bottom"),
            QCoreApplication::translate("StationText", "Top Left"),
            QCoreApplication::translate("StationText", "Top Center"),
            QCoreApplication::translate("StationText", "Top Right"),
            QCoreApplication::translate("StationText", "Bottom Left"),
            QCoreApplication::translate("StationText", "Bottom Center"),
            QCoreApplication::translate("StationText", "Bottom Right")};
}

std::optional<int> StationTextRules::forcedMultiAlignment(int position)
{
    // The left positions and the two right-hand corners TOP_RIGHT and BOTTOM_RIGHT force right
    // alignment. The right positions, TOP_LEFT, BOTTOM_LEFT and any unlisted code force left
    // alignment.
    switch (position) {
    case TOP_MIDDLE_POS:
    case BOTTOM_MIDDLE_POS:
        return std::nullopt;
    case LEFT_TOP_POS:
    case LEFT_MIDDLE_POS:
    case LEFT_BOTTOM_POS:
    case TOP_RIGHT_POS:
    case BOTTOM_RIGHT_POS:
        return DIRBOTTOM;
    default:
        return DIRTOP;
    }
}

QList<TextDirectionChoice> StationTextRules::multiDirectionChoices(int position, int alignment)
{
    // The alignment matters only at the two middle positions, where it chooses the sign of the
    // diagonal. Above the station, right alignment gives −45; below it, 45. A centred name there
    // is offered only horizontal or vertical.
    switch (position) {
    case RIGHT_TOP_POS:
    case RIGHT_MIDDLE_POS:
    case RIGHT_BOTTOM_POS:
        return {{horizontalText(), 0}, {diagonalUpText(), 45}, {diagonalDownText(), -45}};
    case LEFT_TOP_POS:
    case LEFT_MIDDLE_POS:
    case LEFT_BOTTOM_POS:
        return {{horizontalText(), 0}, {diagonalUpText(), -45}, {diagonalDownText(), 45}};
    case TOP_RIGHT_POS:
    case BOTTOM_LEFT_POS:
        return {{horizontalText(), 0}, {diagonalText(), -45}, {verticalText(), -90}};
    case TOP_MIDDLE_POS:
        if (alignment == DIRMIDDLE)
            return {{horizontalText(), 0}, {verticalText(), 90}};
        return {{horizontalText(), 0}, {diagonalText(), alignment == DIRBOTTOM ? -45 : 45}};
    case BOTTOM_MIDDLE_POS:
        if (alignment == DIRMIDDLE)
            return {{horizontalText(), 0}, {verticalText(), 90}};
        return {{horizontalText(), 0}, {diagonalText(), alignment == DIRBOTTOM ? 45 : -45}};
    // Any code not listed above also gets this list.
    default: // TOP_LEFT_POS, BOTTOM_RIGHT_POS
        return {{horizontalText(), 0}, {diagonalText(), 45}, {verticalText(), 90}};
    }
}

void StationTextRules::changeMultiPosition(TLineMapPrefs &p, int position)
{
    p.MultiStationPosition = quint8(position);
    // The rotation resets even when the position is unchanged, because the lists of different
    // positions disagree on which rotations exist. Middle positions keep the previous alignment.
    p.MultiStationRotation = 0;
    if (const auto forced = forcedMultiAlignment(position))
        p.MultiStationAlign = quint8(*forced);
}

void StationTextRules::changeMultiAlignment(TLineMapPrefs &p, int alignment)
{
    if (p.MultiStationAlign == alignment)
        return;
    p.MultiStationAlign = quint8(alignment);
    // At the middle positions the diagonal's sign depends on the alignment, so a stored rotation
    // could name a choice that the new list lacks. Elsewhere the list ignores alignment, so the
    // rotation is kept.
    if (!forcedMultiAlignment(p.MultiStationPosition))
        p.MultiStationRotation = 0;
}

QList<StationTextPositionEntry> StationTextRules::stationPositionEntries(TAlignment cls)
{
    switch (cls) {
    case WE:
        return {{QCoreApplication::translate("StationText", "above, left aligned, horizontal"), ABOVE, DIRTOP, 0},
                {QCoreApplication::translate("StationText", "above, left aligned, diagonal"), ABOVE, DIRTOP, 45},
                {QCoreApplication::translate("StationText", "above, left aligned, vertical"), ABOVE, DIRTOP, 90},
                {QCoreApplication::translate("StationText", "above, center"), ABOVE, DIRMIDDLE, 0},
                {QCoreApplication::translate("StationText", "above, right aligned, horizontal"), ABOVE, DIRBOTTOM, 0},
                {QCoreApplication::translate("StationText", "above, right aligned, diagonal"), ABOVE, DIRBOTTOM, -45},
                {QCoreApplication::translate("StationText", "above, right aligned, vertical"), ABOVE, DIRBOTTOM, -90},
                {QCoreApplication::translate("StationText", "below, left aligned, horizontal"), BELOW, DIRTOP, 0},
                {QCoreApplication::translate("StationText", "below, left aligned, diagonal"), BELOW, DIRTOP, -45},
                {QCoreApplication::translate("StationText", "below, left aligned, vertical"), BELOW, DIRTOP, -90},
                {QCoreApplication::translate("StationText", "below, center"), BELOW, DIRMIDDLE, 0},
                {QCoreApplication::translate("StationText", "below, right aligned, horizontal"), BELOW, DIRBOTTOM, 0},
                {QCoreApplication::translate("StationText", "below, right aligned, diagonal"), BELOW, DIRBOTTOM, 45},
                {QCoreApplication::translate("StationText", "below, right aligned, vertical"), BELOW, DIRBOTTOM, 90}};
    case NS:
        return {{QCoreApplication::translate("StationText", "left to line, horizontal"), ABOVE, DIRTOP, 0},
                {QCoreApplication::translate("StationText", "left to line, diagonal up"), ABOVE, DIRTOP, -45},
                {QCoreApplication::translate("StationText", "left to line, diagonal down"), ABOVE, DIRTOP, 45},
                {QCoreApplication::translate("StationText", "right of line, horizontal"), BELOW, DIRTOP, 0},
                {QCoreApplication::translate("StationText", "right of line, diagonal up"), BELOW, DIRTOP, 45},
                {QCoreApplication::translate("StationText", "right of line, diagonal down"), BELOW, DIRTOP, -45}};
    case NWSE:
    case SWNE:
        break;
    }
    // NWSE, SWNE and any other code get the two plain sides.
    return {{QCoreApplication::translate("StationText", "above the line"), ABOVE, DIRTOP, 0},
            {QCoreApplication::translate("StationText", "below line"), BELOW, DIRTOP, 0}};
}

int StationTextRules::stationPositionIndex(TAlignment cls, int position, int textDirection, int rotation)
{
    const QList<StationTextPositionEntry> entries = stationPositionEntries(cls);
    // The first match wins. Diagonal classes match by side alone, giving index 0 or 1. Example:
    // horizontal, BELOW, DIRBOTTOM, 45 gives 12, while a rotation of 30 matches nothing and gives
    // −1.
    for (int i = 0; i < entries.size(); ++i) {
        const StationTextPositionEntry &e = entries.at(i);
        if (e.position != position)
            continue;
        if (cls == NWSE || cls == SWNE)
            return i;
        // Every vertical-line entry stores DIRTOP, so the alignment is not compared for them.
        if (e.rotation == rotation && (cls == NS || e.textDirection == textDirection))
            return i;
    }
    return -1;
}

QStringList StationTextRules::alignmentTexts()
{
    return {QCoreApplication::translate("StationText", "Left"), QCoreApplication::translate("StationText", "Center"),
            QCoreApplication::translate("StationText", "Right")};
}

int StationTextRules::choiceIndex(const QList<TextDirectionChoice> &choices, int rotation)
{
    for (int i = 0; i < choices.size(); ++i)
        if (choices.at(i).rotation == rotation)
            return i;
    // The fallback 0 is the horizontal entry in every list these rules build.
    return 0;
}

} // namespace corvetta

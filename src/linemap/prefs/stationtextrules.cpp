#include "linemap/prefs/stationtextrules.h"

#include <cstdlib>

namespace corvetta {

namespace {

const QString kHorizontal = QStringLiteral("horizontal");
const QString kDiagonal = QStringLiteral("diagonal");
const QString kVertical = QStringLiteral("vertical");
const QString kDiagonalUp = QStringLiteral("diagonal up");
const QString kDiagonalDown = QStringLiteral("diagonal down");

// Horizontal, diagonal, vertical for a name beside a horizontal line; the sign makes the
// turned name lean away from the line on the side where it stands.
int weSign(int position, int alignment)
{
    const bool left = alignment == DIRTOP;
    return (position == ABOVE) == left ? 1 : -1;
}

} // namespace

QStringList StationTextRules::positionTexts(TAlignment cls)
{
    if (cls == NS)
        return {QStringLiteral("Left"), QStringLiteral("Right")};
    return {QStringLiteral("Above"), QStringLiteral("Below")};
}

QString StationTextRules::offsetXCaption(TAlignment cls)
{
    return cls == WE ? QStringLiteral("Horizontal placement:") : QStringLiteral("Horizontal text offset:");
}

QString StationTextRules::offsetYCaption(TAlignment cls)
{
    return cls == NS ? QStringLiteral("Vertical text placement:") : QStringLiteral("Vertical text offset:");
}

int StationTextRules::offsetXSign(TAlignment cls, int position)
{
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
    return position == ABOVE ? -1 : 1;
}

void StationTextRules::setShownOffsetX(TAlignment cls, TStationDirectionPrefs &p, int shown)
{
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
    if (!directionShown(cls, alignment))
        return {};
    if (cls == WE) {
        const int s = weSign(position, alignment);
        return {{kHorizontal, 0}, {kDiagonal, 45 * s}, {kVertical, 90 * s}};
    }
    const int s = position == ABOVE ? 1 : -1;
    return {{kHorizontal, 0}, {kDiagonalUp, -45 * s}, {kDiagonalDown, 45 * s}};
}

void StationTextRules::changePosition(TAlignment cls, TStationDirectionPrefs &p, int position)
{
    if (p.Position == position)
        return;
    p.Position = quint8(position);
    switch (cls) {
    case WE:
        p.OffsetY = -p.OffsetY;
        p.Rotation = std::abs(p.Rotation) * weSign(position, p.TextDirection == DIRBOTTOM ? DIRBOTTOM : DIRTOP);
        break;
    case NS:
        p.OffsetX = -p.OffsetX;
        p.Rotation = -p.Rotation;
        break;
    case NWSE:
    case SWNE:
        p.OffsetX = -p.OffsetX;
        p.OffsetY = -p.OffsetY;
        p.Rotation = 0;
        break;
    }
}

void StationTextRules::changeAlignment(TAlignment cls, TStationDirectionPrefs &p, int alignment)
{
    if (p.TextDirection == alignment)
        return;
    const int old = p.TextDirection;
    p.TextDirection = quint8(alignment);
    if (cls != WE)
        return;
    if (alignment == DIRMIDDLE)
        p.Rotation = 0;
    else if (old != DIRMIDDLE)
        p.Rotation = -p.Rotation;
}

QStringList StationTextRules::multiPositionTexts()
{
    return {QStringLiteral("Right Top"),   QStringLiteral("Right Center"),  QStringLiteral("Right Bottom"),
            QStringLiteral("Left Top"),    QStringLiteral("Left Center"),   QStringLiteral("Left Bottom"),
            QStringLiteral("Top Left"),    QStringLiteral("Top Center"),    QStringLiteral("Top Right"),
            QStringLiteral("Bottom Left"), QStringLiteral("Bottom Center"), QStringLiteral("Bottom Right")};
}

std::optional<int> StationTextRules::forcedMultiAlignment(int position)
{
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
    switch (position) {
    case RIGHT_TOP_POS:
    case RIGHT_MIDDLE_POS:
    case RIGHT_BOTTOM_POS:
        return {{kHorizontal, 0}, {kDiagonalUp, 45}, {kDiagonalDown, -45}};
    case LEFT_TOP_POS:
    case LEFT_MIDDLE_POS:
    case LEFT_BOTTOM_POS:
        return {{kHorizontal, 0}, {kDiagonalUp, -45}, {kDiagonalDown, 45}};
    case TOP_RIGHT_POS:
    case BOTTOM_LEFT_POS:
        return {{kHorizontal, 0}, {kDiagonal, -45}, {kVertical, -90}};
    case TOP_MIDDLE_POS:
        if (alignment == DIRMIDDLE)
            return {{kHorizontal, 0}, {kVertical, 90}};
        return {{kHorizontal, 0}, {kDiagonal, alignment == DIRBOTTOM ? -45 : 45}};
    case BOTTOM_MIDDLE_POS:
        if (alignment == DIRMIDDLE)
            return {{kHorizontal, 0}, {kVertical, 90}};
        return {{kHorizontal, 0}, {kDiagonal, alignment == DIRBOTTOM ? 45 : -45}};
    default: // TOP_LEFT_POS, BOTTOM_RIGHT_POS
        return {{kHorizontal, 0}, {kDiagonal, 45}, {kVertical, 90}};
    }
}

void StationTextRules::changeMultiPosition(TLineMapPrefs &p, int position)
{
    p.MultiStationPosition = quint8(position);
    p.MultiStationRotation = 0;
    if (const auto forced = forcedMultiAlignment(position))
        p.MultiStationAlign = quint8(*forced);
}

void StationTextRules::changeMultiAlignment(TLineMapPrefs &p, int alignment)
{
    if (p.MultiStationAlign == alignment)
        return;
    p.MultiStationAlign = quint8(alignment);
    if (!forcedMultiAlignment(p.MultiStationPosition))
        p.MultiStationRotation = 0;
}

QList<StationTextPositionEntry> StationTextRules::stationPositionEntries(TAlignment cls)
{
    switch (cls) {
    case WE:
        return {{QStringLiteral("above, left aligned, horizontal"), ABOVE, DIRTOP, 0},
                {QStringLiteral("above, left aligned, diagonal"), ABOVE, DIRTOP, 45},
                {QStringLiteral("above, left aligned, vertical"), ABOVE, DIRTOP, 90},
                {QStringLiteral("above, center"), ABOVE, DIRMIDDLE, 0},
                {QStringLiteral("above, right aligned, horizontal"), ABOVE, DIRBOTTOM, 0},
                {QStringLiteral("above, right aligned, diagonal"), ABOVE, DIRBOTTOM, -45},
                {QStringLiteral("above, right aligned, vertical"), ABOVE, DIRBOTTOM, -90},
                {QStringLiteral("below, left aligned, horizontal"), BELOW, DIRTOP, 0},
                {QStringLiteral("below, left aligned, diagonal"), BELOW, DIRTOP, -45},
                {QStringLiteral("below, left aligned, vertical"), BELOW, DIRTOP, -90},
                {QStringLiteral("below, center"), BELOW, DIRMIDDLE, 0},
                {QStringLiteral("below, right aligned, horizontal"), BELOW, DIRBOTTOM, 0},
                {QStringLiteral("below, right aligned, diagonal"), BELOW, DIRBOTTOM, 45},
                {QStringLiteral("below, right aligned, vertical"), BELOW, DIRBOTTOM, 90}};
    case NS:
        return {{QStringLiteral("left to line, horizontal"), ABOVE, DIRTOP, 0},
                {QStringLiteral("left to line, diagonal up"), ABOVE, DIRTOP, -45},
                {QStringLiteral("left to line, diagonal down"), ABOVE, DIRTOP, 45},
                {QStringLiteral("right of line, horizontal"), BELOW, DIRTOP, 0},
                {QStringLiteral("right of line, diagonal up"), BELOW, DIRTOP, 45},
                {QStringLiteral("right of line, diagonal down"), BELOW, DIRTOP, -45}};
    case NWSE:
    case SWNE:
        break;
    }
    return {{QStringLiteral("above the line"), ABOVE, DIRTOP, 0}, {QStringLiteral("below line"), BELOW, DIRTOP, 0}};
}

int StationTextRules::stationPositionIndex(TAlignment cls, int position, int textDirection, int rotation)
{
    const QList<StationTextPositionEntry> entries = stationPositionEntries(cls);
    for (int i = 0; i < entries.size(); ++i) {
        const StationTextPositionEntry &e = entries.at(i);
        if (e.position != position)
            continue;
        if (cls == NWSE || cls == SWNE)
            return i;
        if (e.rotation == rotation && (cls == NS || e.textDirection == textDirection))
            return i;
    }
    return -1;
}

QStringList StationTextRules::alignmentTexts()
{
    return {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")};
}

int StationTextRules::choiceIndex(const QList<TextDirectionChoice> &choices, int rotation)
{
    for (int i = 0; i < choices.size(); ++i)
        if (choices.at(i).rotation == rotation)
            return i;
    return 0;
}

} // namespace corvetta

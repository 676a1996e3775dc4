/*
 * Shared helpers for building an imported network: names are cleaned, cut to the field length and
 * made unique without regard to letter case; line colours are parsed from hex or taken from a
 * palette, and text colours are picked by contrast; a parent name is derived from the leading
 * words its stops share; stop posts are grouped by base name and distance; and a line's station
 * order is rebuilt from its edges. UniqueNames keeps state across calls, so the order of take()
 * calls decides which name stays bare and which gets a suffix.
 */
#include "import/network.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace corvetta {

// Characters are replaced one for one, so the length never changes. Tabs and line feeds fall under
// Other_Control.
QString cleanImportedName(const QString &raw)
{
    QString out = raw;
    for (QChar &c : out)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return out;
}

QString fittedName(const QString &name)
{
    return cutToLength(name, kImportedNameLength).trimmed();
}

// QString::left() returns the whole string for a negative count, so the clamp to 0 turns a
// negative length into an empty text.
QString cutToLength(const QString &text, int length)
{
    if (text.size() <= length)
        return text;
    QString out = text.left(std::max(length, 0));
    // Cutting "ab😀" (four UTF-16 units) at 3 would keep the emoji's high surrogate alone. Chopping
    // it leaves "ab".
    if (!out.isEmpty() && out.back().isHighSurrogate())
        out.chop(1);
    return out;
}

// Names are compared case-folded, so "Main" and "MAIN" collide. A name that is still free is kept
// as fitted, without a suffix.
QString UniqueNames::take(const QString &name)
{
    const QString cut = fittedName(name);
    if (!taken(cut)) {
        m_taken.insert(cut.toCaseFolded());
        return cut;
    }
    const QString key = cut.toCaseFolded();
    // m_nextSuffix resumes each folded name where it left off. Given "Main", "main" and "MAIN",
    // the results are "Main", "main (2)" and "MAIN (3)". A candidate that was already handed out
    // as a literal name, such as "Main (2)", is skipped by continuing the loop.
    for (int n = m_nextSuffix.value(key, 2);; ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        // The stem leaves room for the suffix: 64 − 4 = 60 units for " (2)", and 59 once " (10)"
        // is five units long.
        const QString stem = cutToLength(cut, kImportedNameLength - int(suffix.size())).trimmed();
        const QString candidate = stem + suffix;
        if (taken(candidate))
            continue;
        m_nextSuffix.insert(key, n + 1);
        m_taken.insert(candidate.toCaseFolded());
        return candidate;
    }
}

QColor colorFromHex(const QString &text)
{
    QString hex = text.trimmed();
    if (hex.startsWith(QLatin1Char('#')))
        hex.remove(0, 1);
    // The length is checked before parsing, so three-digit short forms like "f80" give an invalid
    // colour. "#FF8800" parses to 0xff8800, and fromRgb() makes it opaque.
    if (hex.size() != 6)
        return {};
    bool ok = false;
    const uint rgb = hex.toUInt(&ok, 16);
    return ok ? QColor::fromRgb(QRgb(rgb)) : QColor();
}

QColor paletteColor(int n)
{
    // Far apart in hue and lightness, and dark enough to stand out on a white map.
    static constexpr std::array<QRgb, 12> kPalette = {0xe6194b, 0x3cb44b, 0x4363d8, 0xf58231, 0x911eb4, 0x42d4f4,
                                                      0xf032e6, 0x9a6324, 0x469990, 0x800000, 0x000075, 0x808000};
    // A negative n maps to the first colour. Past the end the palette repeats: n = 13 gives index
    // 1.
    return QColor::fromRgb(kPalette[size_t(std::max(n, 0)) % kPalette.size()]);
}

double contrastRatio(const QColor &a, const QColor &b)
{
    // Relative luminance of a colour in sRGB.
    const auto luminance = [](const QColor &c) {
        const auto linear = [](int channel) {
            const double v = channel / 255.0;
            // This is the sRGB transfer curve: channel values at or below 0.04045 are linear, and
            // the rest follow the 2.4 power.
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
    };
    const double la = luminance(a), lb = luminance(b);
    // Black against white gives (1 + 0.05) / (0 + 0.05) = 21. Because the larger luminance is
    // always on top, the argument order does not matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableTextColor(const QColor &line, const QColor &given)
{
    constexpr double kReadable = 4.5;
    if (given.isValid() && contrastRatio(given, line) >= kReadable)
        return given;
    const QColor black(0, 0, 0), white(255, 255, 255);
    // On a tie black is chosen. A pure yellow line, with luminance about 0.93, gets black at
    // roughly 19.6 : 1 rather than white at about 1.07 : 1.
    return contrastRatio(black, line) >= contrastRatio(white, line) ? black : white;
}

namespace {

bool isNumber(const QString &word)
{
    // QChar::isDigit() accepts any Unicode decimal digit, not only 0–9.
    return !word.isEmpty() && std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c.isDigit(); });
}

// A word that names a platform, a track or a bay of a station, in the languages feeds are
// written in.
bool isPlatformWord(QString word)
{
    static const QSet<QString> words = {
        QStringLiteral("peron"),     QStringLiteral("perron"),    QStringLiteral("platform"),
        QStringLiteral("plattform"), QStringLiteral("platforma"), QStringLiteral("plataforma"),
        QStringLiteral("track"),     QStringLiteral("gleis"),     QStringLiteral("bahnsteig"),
        QStringLiteral("bstg"),      QStringLiteral("steig"),     QStringLiteral("quai"),
        QStringLiteral("voie"),      QStringLiteral("andén"),     QStringLiteral("anden"),
        QStringLiteral("binario"),   QStringLiteral("spoor"),     QStringLiteral("nástupiště"),
        QStringLiteral("laituri"),   QStringLiteral("spår"),
    };
    // Trailing dots are dropped first, so "Bstg." matches "bstg".
    while (word.endsWith(QLatin1Char('.')))
        word.chop(1);
    return words.contains(word.toCaseFolded());
}

// Punctuation that may end the words kept of a name ("Central, track 1" → "Central").
QString withoutTrailingPunctuation(QString word)
{
    // A closing parenthesis is kept so that "Central (North)" stays whole. Commas, colons and
    // spaces are stripped.
    while (!word.isEmpty() && (word.back().isPunct() || word.back().isSpace()) && word.back() != QLatin1Char(')'))
        word.chop(1);
    return word;
}

} // namespace

QString parentStationName(const QList<std::pair<QString, QString>> &stops)
{
    if (stops.isEmpty())
        return {};
    // Words are compared exactly, including case. Including the first stop in the loop leaves the
    // prefix unchanged.
    QStringList common = stops.first().second.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const auto &[id, name] : stops) {
        const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        qsizetype same = 0;
        while (same < common.size() && same < words.size() && common[same] == words[same])
            ++same;
        common.resize(same);
    }
    // Example: "Central, track 1" and "Central, track 2" share ["Central,", "track"]. "track" is a
    // platform word and is removed. "Central," is then stripped to "Central" and kept.
    while (!common.isEmpty()) {
        const QString last = withoutTrailingPunctuation(common.last());
        if (last.isEmpty() || isNumber(last) || isPlatformWord(last)) {
            common.removeLast();
            continue;
        }
        common.last() = last;
        break;
    }
    if (!common.isEmpty())
        return common.join(QLatin1Char(' '));
    // The fallback runs only when no word survives, for example with names "Peron 1" and "Peron
    // 2". Mixed or equal-length IDs compare as strings.
    const auto smallest = std::min_element(stops.cbegin(), stops.cend(), [](const auto &a, const auto &b) {
        // Numbers by their value, so that "9" comes before "10".
        if (isNumber(a.first) && isNumber(b.first) && a.first.size() != b.first.size())
            return a.first.size() < b.first.size();
        return a.first < b.first;
    });
    return smallest->second;
}

QString stopPostBase(const QString &name)
{
    const QString trimmed = name.trimmed();
    const qsizetype space = trimmed.lastIndexOf(QLatin1Char(' '));
    // A single word with no space has no post number and gives an empty text.
    if (space <= 0)
        return {};
    const QString number = trimmed.mid(space + 1);
    // "Stop 123" gives an empty text, because three digits are not a post number.
    if (number.size() > 2 || !isNumber(number))
        return {};
    return trimmed.left(space).trimmed();
}

double metresBetween(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double kEarthRadius = 6371008.8;
    constexpr double kRad = M_PI / 180;
    const double dLat = (lat2 - lat1) * kRad, dLon = (lon2 - lon1) * kRad;
    const double a = std::pow(std::sin(dLat / 2), 2) +
                     std::cos(lat1 * kRad) * std::cos(lat2 * kRad) * std::pow(std::sin(dLon / 2), 2);
    // Clamping to 1 keeps asin() in its domain when rounding pushes sqrt(a) just above 1 for
    // near-antipodal points.
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(a)));
}

bool withinMetres(double lat1, double lon1, double lat2, double lon2, double metres)
{
    constexpr double kEarthRadius = 6371008.8;
    constexpr double kRad = M_PI / 180;
    // The distance is at least the difference in latitude along a meridian, and at least
    // 2/pi of the difference in longitude along the parallel farther from the equator.
    const double dLat = std::abs(lat2 - lat1) * kRad;
    if (kEarthRadius * dLat > metres)
        return false;
    double dLon = std::fmod(std::abs(lon2 - lon1), 360.0);
    // Longitudes 359 and 1 differ by 2°, not 358°. fmod and the min take the shorter way round.
    dLon = std::min(dLon, 360.0 - dLon) * kRad;
    // The clamp to 90 keeps cos() from going negative for latitudes outside the valid range.
    const double farther = std::min(std::max(std::abs(lat1), std::abs(lat2)), 90.0) * kRad;
    if (2 / M_PI * kEarthRadius * std::cos(farther) * dLon > metres)
        return false;
    return metresBetween(lat1, lon1, lat2, lon2) <= metres;
}

QList<int> stopPostGroups(const QList<NamedPlace> &places, int *groups)
{
    QList<int> groupOf(places.size(), -1);
    // The places by the name before their post number.
    QHash<QString, QList<int>> byBase;
    for (int i = 0; i < places.size(); ++i) {
        // Places without a position keep −1 and are never grouped.
        if (!places[i].hasPosition)
            continue;
        const QString base = stopPostBase(places[i].name);
        if (!base.isEmpty())
            byBase[base.toCaseFolded()].append(i);
    }
    int count = 0;
    QList<QString> bases = byBase.keys();
    // QHash order is unspecified, so the bases are sorted to make group numbers the same on every
    // run.
    std::sort(bases.begin(), bases.end());
    for (const QString &base : std::as_const(bases)) {
        const QList<int> &members = byBase[base];
        if (members.size() < 2)
            continue;
        // Joined by steps within the distance: a walk from each place not yet grouped.
        QList<int> local(members.size(), -1);
        for (int start = 0; start < members.size(); ++start) {
            if (local[start] >= 0)
                continue;
            local[start] = start;
            QList<int> reached{start};
            // This is a breadth-first walk that compares each reached place with every member not
            // yet taken, which costs quadratic time per base. A chain A–B–C joins A and C even
            // when they lie more than 150 m apart.
            for (qsizetype k = 0; k < reached.size(); ++k) {
                const NamedPlace &a = places[members[reached[k]]];
                for (int j = 0; j < members.size(); ++j) {
                    if (local[j] >= 0)
                        continue;
                    const NamedPlace &b = places[members[j]];
                    if (withinMetres(a.latitude, a.longitude, b.latitude, b.longitude, kStopPostDistanceMetres)) {
                        local[j] = start;
                        reached.append(j);
                    }
                }
            }
            // A lone post stays marked in local, so it is not walked again, but its group remains
            // −1.
            if (reached.size() < 2)
                continue;
            for (int k : std::as_const(reached))
                groupOf[members[k]] = count;
            ++count;
        }
    }
    if (groups)
        *groups = count;
    return groupOf;
}

QList<int> stationOrderFromEdges(const QList<std::pair<int, int>> &edges, const QHash<int, int> &firstSeen,
                                 const std::function<bool(const QList<int> &way)> &reversed)
{
    // Stations missing from firstSeen rank last. Ties are broken by ID, so the order does not
    // depend on hash order.
    const auto before = [&firstSeen](int a, int b) {
        const int ra = firstSeen.value(a, INT_MAX), rb = firstSeen.value(b, INT_MAX);
        return ra != rb ? ra < rb : a < b;
    };
    QHash<int, QList<int>> next;
    QList<int> nodes;
    // The edges are stored as undirected neighbour lists. Self-loops and repeated edges are
    // dropped.
    for (const auto &[a, b] : edges) {
        if (a == b)
            continue;
        for (const auto &[from, to] : {std::pair{a, b}, std::pair{b, a}}) {
            auto it = next.find(from);
            if (it == next.end()) {
                nodes.append(from);
                it = next.insert(from, {});
            }
            if (!it->contains(to))
                it->append(to);
        }
    }
    std::sort(nodes.begin(), nodes.end(), before);
    for (QList<int> &n : next)
        std::sort(n.begin(), n.end(), before);

    // The stations farthest from `from` in steps, the one reached first among equals; `parent`
    // gets the way back.
    const auto farthest = [&next](int from, QHash<int, int> &parent) {
        parent.clear();
        parent.insert(from, from);
        QList<int> queue{from};
        for (qsizetype i = 0; i < queue.size(); ++i)
            for (int n : next.value(queue[i]))
                if (!parent.contains(n)) {
                    parent.insert(n, queue[i]);
                    queue.append(n);
                }
        // Breadth first: the last one reached is among the farthest; take the first of those.
        QHash<int, int> steps;
        steps.insert(from, 0);
        for (qsizetype i = 1; i < queue.size(); ++i)
            steps.insert(queue[i], steps.value(parent.value(queue[i])) + 1);
        // In breadth-first order the step counts never decrease, so the last queued station has
        // the most steps. The loop then returns the earliest station queued with that count.
        const int most = steps.value(queue.last());
        for (int n : queue)
            if (steps.value(n) == most)
                return std::pair{n, queue};
        return std::pair{from, queue};
    };

    QSet<int> placed;
    QList<int> order;
    for (int start : nodes) {
        if (placed.contains(start))
            continue;
        QHash<int, int> parent;
        const auto [end1, component] = farthest(start, parent);
        // A ring is a component of three or more stations where every station has exactly two
        // neighbours.
        const bool ring = component.size() >= 3 && std::all_of(component.cbegin(), component.cend(),
                                                               [&](int n) { return next.value(n).size() == 2; });
        if (ring) {
            int previous = -1, at = start;
            do {
                order.append(at);
                placed.insert(at);
                const QList<int> &n = next.value(at);
                // With previous = −1 at the start, the walk leaves by n[0], the neighbour ranked
                // first. After that it always takes the neighbour it did not come from.
                const int step = n[0] != previous ? n[0] : n[1];
                previous = at;
                at = step;
            } while (at != start);
            order.append(start);
            continue;
        }
        // The second breadth-first search starts from end1. It yields end2 and leaves in parent
        // the chain from end2 back to end1.
        const int end2 = farthest(end1, parent).first;
        QList<int> path;
        for (int at = end2;; at = parent.value(at)) {
            path.prepend(at);
            if (at == end1)
                break;
        }
        // Start at the end the line runs from, else at the end the source met first.
        if (reversed ? reversed(path) : before(path.last(), path.first()))
            std::reverse(path.begin(), path.end());
        for (int s : path) {
            order.append(s);
            placed.insert(s);
        }
        // The branches, each walked to its end before the next.
        for (int s : path) {
            QList<int> stack;
            const QList<int> &n = next.value(s);
            // Neighbours are pushed in reverse so that the one ranked first is popped first, which
            // makes this a depth-first walk in rank order.
            for (auto it = n.crbegin(); it != n.crend(); ++it)
                stack.append(*it);
            while (!stack.isEmpty()) {
                const int at = stack.takeLast();
                if (placed.contains(at))
                    continue;
                placed.insert(at);
                order.append(at);
                const QList<int> &m = next.value(at);
                for (auto it = m.crbegin(); it != m.crend(); ++it)
                    if (!placed.contains(*it))
                        stack.append(*it);
            }
        }
    }
    return order;
}

} // namespace corvetta

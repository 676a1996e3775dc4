#include "import/network.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <climits>

namespace corvetta {

QString cleanImportedName(const QString &raw)
{
    QString out = raw;
    for (QChar &c : out)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return out.simplified();
}

QString cutToLength(const QString &text, int length)
{
    if (text.size() <= length)
        return text;
    QString out = text.left(std::max(length, 0));
    if (!out.isEmpty() && out.back().isHighSurrogate())
        out.chop(1);
    return out;
}

QString UniqueNames::take(const QString &name)
{
    const QString cut = cutToLength(name, kImportedNameLength);
    if (!taken(cut)) {
        m_taken.insert(cut.toCaseFolded());
        return cut;
    }
    const QString key = cut.toCaseFolded();
    for (int n = m_nextSuffix.value(key, 2);; ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        QString stem = cutToLength(cut, kImportedNameLength - int(suffix.size()));
        while (!stem.isEmpty() && stem.back().isSpace())
            stem.chop(1);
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
    return QColor::fromRgb(kPalette[size_t(std::max(n, 0)) % kPalette.size()]);
}

QList<int> stationOrderFromEdges(const QList<std::pair<int, int>> &edges, const QHash<int, int> &firstSeen)
{
    const auto before = [&firstSeen](int a, int b) {
        const int ra = firstSeen.value(a, INT_MAX), rb = firstSeen.value(b, INT_MAX);
        return ra != rb ? ra < rb : a < b;
    };
    QHash<int, QList<int>> next;
    QList<int> nodes;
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
        const bool ring = component.size() >= 3 && std::all_of(component.cbegin(), component.cend(),
                                                               [&](int n) { return next.value(n).size() == 2; });
        if (ring) {
            int previous = -1, at = start;
            do {
                order.append(at);
                placed.insert(at);
                const QList<int> &n = next.value(at);
                const int step = n[0] != previous ? n[0] : n[1];
                previous = at;
                at = step;
            } while (at != start);
            order.append(start);
            continue;
        }
        const int end2 = farthest(end1, parent).first;
        QList<int> path;
        for (int at = end2;; at = parent.value(at)) {
            path.prepend(at);
            if (at == end1)
                break;
        }
        // Start at the end the source met first.
        if (before(path.last(), path.first()))
            std::reverse(path.begin(), path.end());
        for (int s : path) {
            order.append(s);
            placed.insert(s);
        }
        // The branches, each walked to its end before the next.
        for (int s : path) {
            QList<int> stack;
            const QList<int> &n = next.value(s);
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

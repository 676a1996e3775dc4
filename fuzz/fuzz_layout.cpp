// The automatic layout on a network built from the fuzzer's bytes: stations anywhere (on one
// point, far off, without a usable position), lines of one station or of many, a hundred
// lines on one stretch, lines that serve only some of their stations. Every network with a
// line of two stations gets a map that keeps the rules never to be broken (the layout's own
// check says none of them is broken), any other a clear message; no crash, no hang.
#include "linemap/layout/layout.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

using namespace corvetta;

namespace {

// Reads the fuzzer's bytes one at a time; zeros once they run out.
class Bytes {
public:
    Bytes(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}
    int next() { return m_at < m_size ? m_data[m_at++] : 0; }
    bool left() const { return m_at < m_size; }

private:
    const std::uint8_t *m_data;
    std::size_t m_size, m_at = 0;
};

[[noreturn]] void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "fuzz_layout: %s\n%s\n", what, qPrintable(detail));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Bytes in(data, size);
    layout::Input input;
    const int mode = in.next();
    input.positions = mode & 1 ? layout::Positions::Geographic : layout::Positions::Planar;
    const int stations = 2 + in.next() % 40;
    for (int s = 1; s <= stations; ++s) {
        layout::Station st;
        st.id = s;
        const int kind = in.next();
        const double x = (in.next() - 128) * 37.0 + in.next(), y = (in.next() - 128) * 37.0 + in.next();
        switch (kind % 16) {
        case 0: // on the first station's point
            st.x = input.stations.isEmpty() ? 0 : input.stations.first().x;
            st.y = input.stations.isEmpty() ? 0 : input.stations.first().y;
            break;
        case 1: // far off
            st.x = x * 1e6;
            st.y = -y * 1e5;
            break;
        case 2: // no usable position
            st.x = std::numeric_limits<double>::quiet_NaN();
            st.y = y;
            break;
        default:
            st.x = input.positions == layout::Positions::Geographic ? 8 + x / 50000.0 : x;
            st.y = input.positions == layout::Positions::Geographic ? 48 + y / 50000.0 : y;
        }
        input.stations.append(st);
    }
    const int lines = 1 + in.next() % 12;
    for (int l = 1; l <= lines && in.left(); ++l) {
        layout::Line line;
        line.id = l;
        const int length = 1 + in.next() % 16;
        int at = 1 + in.next() % stations;
        for (int k = 1; k < length; ++k) {
            const int to = 1 + in.next() % stations;
            line.edges.append({at, to});
            at = to;
        }
        // Some lines serve only some of their stations.
        if (in.next() % 4 == 0)
            for (const auto &[a, b] : line.edges)
                if (in.next() % 2 == 0 && !line.stations.contains(a))
                    line.stations.append(a);
        input.lines.append(line);
    }
    // A hundred lines on one stretch.
    if (mode & 2)
        for (int l = 0; l < 100; ++l)
            input.lines.append({1000 + l, {{1, 2}}, {}, {}});

    TLineMapPrefs prefs;
    prefs.LineRasterWidth = 20;
    prefs.LineDrawWidth = 6;
    const layout::Outcome out = layout::layoutMap(input, prefs);
    if (!out.result) {
        // Only a network without a line of two stations has no map.
        if (!out.result.failedWith(Failure::Input))
            fail("no map", out.result.message());
        return 0;
    }
    if (out.layout.width > kLargestMapSide || out.layout.height > kLargestMapSide ||
        qint64(out.layout.width) * out.layout.height > kLargestMapPixels)
        fail("a map beyond the limits", QStringLiteral("%1 × %2").arg(out.layout.width).arg(out.layout.height));
    const QStringList broken = layout::checkLayout(input, out.layout).broken;
    if (!broken.isEmpty())
        fail("a rule never to be broken is broken", broken.join(QLatin1Char('\n')));
    return 0;
}

#pragma once

namespace corvetta {

// What to draw of a map; a set of these bits. The renderer draws by them, and the windows that
// offer the switches (map output, the line map editor) keep them without knowing the renderer.
enum TShowElement : unsigned {
    SHOW_RASTER = 1,
    SHOW_IMAGE = 2,
    SHOW_LINES = 4,
    SHOW_STATIONS = 8,
    SHOW_MULTIPLE_STATIONS = 16,
};
using TShowElements = unsigned;
// What map output shows when it opens: everything but the raster.
inline constexpr TShowElements kOutputShowElements = SHOW_IMAGE | SHOW_LINES | SHOW_STATIONS | SHOW_MULTIPLE_STATIONS;

} // namespace corvetta

#pragma once

#include <QtGlobal>

namespace corvetta {

// The largest map: its sides, and its pixels in all.
inline constexpr int kLargestMapSide = 10000;
inline constexpr qint64 kLargestMapPixels = 50000000;

} // namespace corvetta

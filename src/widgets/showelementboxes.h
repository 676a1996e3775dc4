#pragma once

#include "linemap/render/showelements.h"

#include <array>

class QCheckBox;
class QGroupBox;

namespace corvetta {

// The five switches of what a map drawing shows ("Grid", "Background image", "Lines", "Stations",
// "Transfer stations"), one under the other in a group. Map output and the line map editor both
// offer them; the boxes carry their control names, so tests and assistive technology find them.
class ShowElementBoxes {
public:
    ShowElementBoxes() = default;
    explicit ShowElementBoxes(QGroupBox *group);

    TShowElements flags() const;
    void setFlags(TShowElements show);
    const std::array<QCheckBox *, 5> &boxes() const { return m_boxes; }

private:
    std::array<QCheckBox *, 5> m_boxes{};
};

} // namespace corvetta

#include "base/naturalorder.h"

#include <algorithm>

namespace corvetta {

NaturalOrder::NaturalOrder(const QLocale &locale)
    // The C locale compares code points only; its names are English.
    : m_collator(locale.language() == QLocale::C ? QLocale(QLocale::English) : locale)
{
    m_collator.setNumericMode(true);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

void sortNaturally(QStringList &names, const QLocale &locale)
{
    std::stable_sort(names.begin(), names.end(), NaturalOrder(locale));
}

} // namespace corvetta

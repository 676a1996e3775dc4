#pragma once

#include <QCollator>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace corvetta {

// How the windows order the names of lines and stations in their lists: as a reader of the
// interface language would, a number in a name by its value (U2 before U11) and case ignored.
// Names that compare equal keep the order they came in (the lists are built in ID order, so
// ties go by ID). The files keep their own order.
class NaturalOrder {
public:
    explicit NaturalOrder(const QLocale &locale = QLocale());
    bool operator()(const QString &a, const QString &b) const { return m_collator.compare(a, b) < 0; }

private:
    QCollator m_collator;
};

// Sorts names into that order, stably.
void sortNaturally(QStringList &names, const QLocale &locale = QLocale());

} // namespace corvetta

/*
 * Builds the five view check boxes from one table and converts them to and from a TShowElements
 * bit set. Each table row ties a flag to a control name, a caption and a spoken name. The box
 * array follows the table's order, so flags() and setFlags() pair box i with row i; adding a
 * switch means a new row and a larger array size in the header.
 */
#include "widgets/showelementboxes.h"

#include "widgets/named.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QVBoxLayout>

namespace corvetta {

namespace {

struct Switch {
    TShowElements flag;
    const char *name;
    const char *caption;
    const char *spoken; // what assistive technology reads: what the box does
};

// QT_TRANSLATE_NOOP only marks the texts for translation. The constructor translates them at run
// time in the same "ViewSwitches" context, so the context strings must match.
constexpr std::array<Switch, 5> kSwitches{{
    {SHOW_RASTER, "cbShowRaster", QT_TRANSLATE_NOOP("ViewSwitches", "Grid"),
     QT_TRANSLATE_NOOP("ViewSwitches", "Show the grid")},
    {SHOW_IMAGE, "cbShowImage", QT_TRANSLATE_NOOP("ViewSwitches", "Background image"),
     QT_TRANSLATE_NOOP("ViewSwitches", "Show the background image")},
    {SHOW_LINES, "cbShowLines", QT_TRANSLATE_NOOP("ViewSwitches", "Lines"),
     QT_TRANSLATE_NOOP("ViewSwitches", "Show the lines")},
    {SHOW_STATIONS, "cbShowStations", QT_TRANSLATE_NOOP("ViewSwitches", "Stations"),
     QT_TRANSLATE_NOOP("ViewSwitches", "Show the stations")},
    {SHOW_MULTIPLE_STATIONS, "cbShowMultipleStations", QT_TRANSLATE_NOOP("ViewSwitches", "Transfer stations"),
     QT_TRANSLATE_NOOP("ViewSwitches", "Show the transfer stations")},
}};

} // namespace

ShowElementBoxes::ShowElementBoxes(QGroupBox *group)
{
    auto *layout = new QVBoxLayout(group);
    for (size_t i = 0; i < kSwitches.size(); ++i) {
        m_boxes[i] = named(new QCheckBox(QCoreApplication::translate("ViewSwitches", kSwitches[i].caption), group),
                           kSwitches[i].name);
        m_boxes[i]->setAccessibleName(QCoreApplication::translate("ViewSwitches", kSwitches[i].spoken));
        layout->addWidget(m_boxes[i]);
    }
}

// ORs the flag of each checked box; with only Lines and Stations checked, this gives SHOW_LINES |
// SHOW_STATIONS.
TShowElements ShowElementBoxes::flags() const
{
    TShowElements show = 0;
    for (size_t i = 0; i < kSwitches.size(); ++i)
        if (m_boxes[i]->isChecked())
            show |= kSwitches[i].flag;
    return show;
}

void ShowElementBoxes::setFlags(TShowElements show)
{
    // A box is checked when show shares a set bit with its flag; bits outside the table change
    // nothing.
    for (size_t i = 0; i < kSwitches.size(); ++i)
        m_boxes[i]->setChecked(show & kSwitches[i].flag);
}

} // namespace corvetta

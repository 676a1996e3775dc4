#pragma once

#include "linemap/names/arrangenames.h"

#include <QObject>

#include <functional>

class QPushButton;
class QWidget;

namespace corvetta {

class Prompts;

class MapRows;
class Tdm1;
struct TLineMapPrefs;

// The "Arrange names" and "Undo arrange names" buttons of a window that shows line maps: the
// first places the names of the window's map so that they collide with nothing and writes the
// rows at once, the second puts back the rows that were there before, until the window says
// that something else changed (forget()). What they report is shown through the prompts.
class ArrangeNamesActions : public QObject {
    Q_OBJECT
public:
    // The map the buttons work on: by its ID (its settings and rows are read from the files),
    // or an open map's settings and rows, which change with the files. ID −1: none.
    struct Target {
        int lineMapId = -1;
        const TLineMapPrefs *prefs = nullptr;
        MapRows *rows = nullptr;
    };

    ArrangeNamesActions(Tdm1 &dm, Prompts &prompts, const char *arrangeName, const char *undoName, QWidget *parent);

    QPushButton *arrangeButton() const { return m_arrange; }
    QPushButton *undoButton() const { return m_undo; }
    void setTarget(std::function<Target()> target);

    // Something else changed the map or the window: the arrangement can no longer be undone.
    void forget();
    // Enables the buttons for the current target.
    void update();

    void arrange();
    void undo();

    // Shows a station of the map that the message of an arrangement names; without it the
    // message only lists them.
    std::function<void(int stationId)> showStation;

signals:
    // The rows of the map were written (arranged or put back).
    void changed();

private:
    Tdm1 &m_dm;
    Prompts &m_prompts;
    std::function<Target()> m_target;
    ArrangedNamesUndo m_undoRows;
    QPushButton *m_arrange, *m_undo;
};

} // namespace corvetta

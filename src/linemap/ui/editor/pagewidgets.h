#pragma once

#include "linemap/editor/textrows.h"
#include "linemap/geometry/geometry.h"
#include "widgets/named.h"

#include <QString>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QUndoStack;
class QVBoxLayout;
class QWidget;

namespace corvetta {

class Prompts;

// Small pieces the editor pages share for showing an editor's state.

// Gives a button its caption with a mnemonic ("&" before the letter) and a tooltip that names
// what it does and its keys, e.g. "Undo the last change (Ctrl+Z, Alt+U)".
void setCaptionAndKeys(QAbstractButton *button, const QString &caption, const QString &what,
                       const QString &keys = QString());

// A compass button for `dir` (arrow and keypad digit, the digit as mnemonic, its keys in the
// tooltip), put in its cell of a 3 × 3 grid.
void addDirectionButton(QGridLayout *compass, QPushButton *button, TDirection dir);

// A list under its caption, which is the list's buddy; the list takes the column's height.
QVBoxLayout *labelledColumn(const QString &caption, QWidget *list, const QString &accessibleName);

// Fills a list with the entries unless it already holds exactly these.
void showEntries(QListWidget *list, const QStringList &entries);
void showEntries(QComboBox *box, const QStringList &entries);
// Selects row `row` of a list (none for −1) without the user's selection signals firing
// twice.
void showCurrentRow(QListWidget *list, int row);

// Shows a value in an offset field, unless the user is typing into it.
void showOffset(QLineEdit *field, const QString &text);
// Takes what was typed into an offset field, as leaving it does: `commit` stores it; the
// field then shows what is stored, and an entry that is not a whole number is refused with
// its message.
void commitOffsetField(QLineEdit *field, const std::function<OffsetCommit(const QString &)> &commit, Prompts *prompts);

// The Undo and Redo buttons of a page: captions with mnemonics, what they would undo or redo
// and their keys in the tooltip, enabled while the stack can.
void makeUndoButtons(QPushButton *undo, QPushButton *redo);
void showUndoButtons(QPushButton *undo, QPushButton *redo, QUndoStack *stack, bool open);

// A control that comes and goes keeps its room, so the controls beside it never move under
// the pointer.
void keepPlaceWhenHidden(QWidget *widget);
// A button whose caption changes is as wide as its widest caption from the start, so that it
// keeps its size and place whichever caption it shows.
void fitAllCaptions(QAbstractButton *button, const QStringList &captions);

// The "Save changes" and "Close without save" buttons of a page.
void makeSaveButtons(QPushButton *save, QPushButton *cancel, const QString &saveWhat, const QString &cancelWhat);

} // namespace corvetta

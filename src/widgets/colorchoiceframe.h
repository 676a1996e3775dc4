#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

namespace corvetta {

class Prompts;

// One of the sixteen colours every colour drop-down offers by name.
struct NamedColor {
    QString name;
    int red, green, blue;
    int value() const { return red + green * 256 + blue * 65536; }
};

// Black, Maroon, ... White, in the order the drop-downs list them, named in the window's language.
QList<NamedColor> standardColors();

// Fills a colour drop-down: "Individual" (any colour, chosen in the colour chooser) followed
// by the sixteen named colours, each with a swatch. Every entry carries its colour value
// (red + green*256 + blue*65536) as item data; "Individual" carries -1 until a colour is set.
void prepareColorList(QComboBox *box);
// Selects the named entry of the value, or "Individual" showing that colour.
void selectColorInList(QComboBox *box, int colorValue);
// A small swatch of the colour for list entries.
QIcon colorSwatch(int red, int green, int blue);

// Chooses one colour three ways kept in step: the drop-down, a six-digit hexadecimal field
// RRGGBB and three decimal fields. Values typed into a field count once the field is left;
// a value the frame cannot take is refused with a beep and the field's previous text.
class TFrameColorChoice2 : public QWidget {
    Q_OBJECT
public:
    explicit TFrameColorChoice2(Prompts *prompts, QWidget *parent = nullptr);

    void SetRGBColor(int red, int green, int blue);
    // Six hexadecimal digits RRGGBB; anything else is ignored.
    void SetHexColor(const QString &hex);
    // No colour: -1 components, empty fields, no drop-down entry, and the frame hidden.
    void SetNoColor();

    int AktRed() const { return m_red; }
    int AktGreen() const { return m_green; }
    int AktBlue() const { return m_blue; }
    QString AktHex() const { return m_hex; }
    bool hasColor() const { return m_hex.size() == 6; }
    // red + green*256 + blue*65536, or -1 without a colour.
    int colorValue() const;

    // Takes the value of the field being edited, as leaving it would. False (with a beep
    // and the field restored) when the value is refused. Dialogs call it before saving.
    bool commitEdit();

signals:
    // The user changed something: typed into a field or chose from the drop-down.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *makeDecimalField(const char *name);
    bool filterKey(QLineEdit *field, class QKeyEvent *key);
    // Applies the text of a field that is being left; false when refused.
    bool leaveField(QLineEdit *field);
    bool leaveHexField();
    bool leaveDecimalField(QLineEdit *field);
    void refuse(QLineEdit *field);
    void ensureInitialised();
    void showState();
    void colorActivated(int index);
    int *componentOf(QLineEdit *field);

    Prompts *m_prompts;
    int m_red = -1, m_green = -1, m_blue = -1;
    QString m_hex;
    bool m_startcob = false;
    // Set by typing into a field, cleared when the field is left.
    bool m_changed = false;
    // The text a field had when the user entered it: what a refused value goes back to.
    QString m_textOnEntry;
    bool m_updating = false;

    QLabel *lbHex, *lbRed, *lbGreen, *lbBlue;
    QLineEdit *eHexColor, *eRedColor, *eGreenColor, *eBlueColor;
    QComboBox *cobColorSelect;
};

} // namespace corvetta

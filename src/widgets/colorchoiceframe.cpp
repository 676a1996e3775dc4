/*
 * Builds the colour choice frame: a hex field, a drop-down of named colours led by an "Individual"
 * entry, and red, green and blue decimal fields, all showing one colour held in m_red, m_green,
 * m_blue and m_hex, where -1 components mean no colour. Typed keys are screened in filterKey, and
 * an edit takes effect only when its field is left: leaveField checks the text, stores the colour
 * and refills every field through showState, or beeps and restores the text the field had on
 * entry. Drop-down choices go through colorActivated, the Set methods set a colour from outside
 * without marking a change, and changed() reports the user's edits.
 */
#include "widgets/colorchoiceframe.h"

#include "base/prompts.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace corvetta {

QList<NamedColor> standardColors()
{
    struct Entry {
        const char *name;
        int red, green, blue;
    };
    // QT_TRANSLATE_NOOP only marks the names for translation; they are translated when the list is
    // built.
    static constexpr Entry kColors[] = {
        {QT_TRANSLATE_NOOP("ColorChoice", "Black"), 0, 0, 0},
        {QT_TRANSLATE_NOOP("ColorChoice", "Maroon"), 128, 0, 0},
        {QT_TRANSLATE_NOOP("ColorChoice", "Green"), 0, 128, 0},
        {QT_TRANSLATE_NOOP("ColorChoice", "Olive"), 128, 128, 0},
        {QT_TRANSLATE_NOOP("ColorChoice", "Navy"), 0, 0, 128},
        {QT_TRANSLATE_NOOP("ColorChoice", "Purple"), 128, 0, 128},
        {QT_TRANSLATE_NOOP("ColorChoice", "Teal"), 0, 128, 128},
        {QT_TRANSLATE_NOOP("ColorChoice", "Gray"), 128, 128, 128},
        {QT_TRANSLATE_NOOP("ColorChoice", "Silver"), 192, 192, 192},
        {QT_TRANSLATE_NOOP("ColorChoice", "Red"), 255, 0, 0},
        {QT_TRANSLATE_NOOP("ColorChoice", "Lime"), 0, 255, 0},
        {QT_TRANSLATE_NOOP("ColorChoice", "Yellow"), 255, 255, 0},
        {QT_TRANSLATE_NOOP("ColorChoice", "Blue"), 0, 0, 255},
        {QT_TRANSLATE_NOOP("ColorChoice", "Fuchsia"), 255, 0, 255},
        {QT_TRANSLATE_NOOP("ColorChoice", "Aqua"), 0, 255, 255},
        {QT_TRANSLATE_NOOP("ColorChoice", "White"), 255, 255, 255},
    };
    QList<NamedColor> colors;
    for (const Entry &c : kColors)
        colors.append({QCoreApplication::translate("ColorChoice", c.name), c.red, c.green, c.blue});
    return colors;
}

QIcon colorSwatch(int red, int green, int blue)
{
    QPixmap pixmap(20, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(96, 96, 96));
    painter.setBrush(QColor(red, green, blue));
    // The outline is drawn one pixel short of the size so that it stays inside the 20 by 14
    // pixmap.
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return QIcon(pixmap);
}

namespace {

QIcon swatchOf(int value)
{
    // A negative value (no colour) gives an empty icon.
    if (value < 0)
        return QIcon();
    // The low byte is red: 16744448 gives red 0, green 128, blue 255.
    return colorSwatch(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QString hexOf(int red, int green, int blue)
{
    // Two hex digits per component, upper case: 255, 128, 0 gives "FF8000".
    return QStringLiteral("%1%2%3")
        .arg(red, 2, 16, QLatin1Char('0'))
        .arg(green, 2, 16, QLatin1Char('0'))
        .arg(blue, 2, 16, QLatin1Char('0'))
        .toUpper();
}

bool isControlText(const QString &text)
{
    // Only characters below 0x20 or equal to 0x7F count; one printable character makes the text
    // not control text.
    for (QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            return false;
    return true;
}

} // namespace

void prepareColorList(QComboBox *box)
{
    box->clear();
    // Entry 0 holds -1 until a colour outside the list is selected, and the named colours follow
    // from index 1.
    box->addItem(QCoreApplication::translate("ColorChoice", "Individual"), -1);
    for (const NamedColor &c : standardColors())
        box->addItem(colorSwatch(c.red, c.green, c.blue), c.name, c.value());
}

void selectColorInList(QComboBox *box, int colorValue)
{
    // No colour leaves the drop-down without a current entry.
    if (colorValue < 0) {
        box->setCurrentIndex(-1);
        return;
    }
    // The search starts at 1 because entry 0's data changes with every colour selected outside the
    // list.
    for (int i = 1; i < box->count(); ++i) {
        if (box->itemData(i).toInt() == colorValue) {
            box->setCurrentIndex(i);
            return;
        }
    }
    // A colour not in the list is shown on entry 0 with its own swatch.
    box->setItemData(0, colorValue);
    box->setItemIcon(0, swatchOf(colorValue));
    box->setCurrentIndex(0);
}

TFrameColorChoice2::TFrameColorChoice2(Prompts *prompts, QWidget *parent) : QWidget(parent), m_prompts(prompts)
{
    setObjectName(QStringLiteral("TFrameColorChoice2"));

    lbHex = new QLabel(tr("Hex:"), this);
    lbHex->setObjectName(QStringLiteral("lbHex"));
    eHexColor = new QLineEdit(QStringLiteral("000000"), this);
    eHexColor->setObjectName(QStringLiteral("eHexColor"));
    eHexColor->setMaxLength(6);
    eHexColor->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,6}")), eHexColor));
    eHexColor->setFixedWidth(eHexColor->fontMetrics().horizontalAdvance(QStringLiteral("DDDDDDD")) + 12);
    lbHex->setBuddy(eHexColor);

    cobColorSelect = new QComboBox(this);
    cobColorSelect->setObjectName(QStringLiteral("cobColorSelect"));
    cobColorSelect->setMinimumWidth(120);
    prepareColorList(cobColorSelect);
    cobColorSelect->setCurrentIndex(-1);

    lbRed = new QLabel(tr("Red:"), this);
    lbRed->setObjectName(QStringLiteral("lbRed"));
    eRedColor = makeDecimalField("eRedColor");
    lbGreen = new QLabel(tr("Green:"), this);
    lbGreen->setObjectName(QStringLiteral("lbGreen"));
    eGreenColor = makeDecimalField("eGreenColor");
    lbBlue = new QLabel(tr("Blue:"), this);
    lbBlue->setObjectName(QStringLiteral("lbBlue"));
    eBlueColor = makeDecimalField("eBlueColor");
    lbRed->setBuddy(eRedColor);
    lbGreen->setBuddy(eGreenColor);
    lbBlue->setBuddy(eBlueColor);

    // "Hex:" and "rot:" share a width so the fields below each other line up.
    const int labelWidth = qMax(lbHex->sizeHint().width(), lbRed->sizeHint().width());
    lbHex->setFixedWidth(labelWidth);
    lbRed->setFixedWidth(labelWidth);
    auto *hexRow = new QHBoxLayout;
    hexRow->setSpacing(4);
    hexRow->addWidget(lbHex);
    hexRow->addWidget(eHexColor);
    hexRow->addWidget(cobColorSelect);
    hexRow->addStretch();
    auto *decimalRow = new QHBoxLayout;
    decimalRow->setSpacing(4);
    decimalRow->addWidget(lbRed);
    decimalRow->addWidget(eRedColor);
    decimalRow->addSpacing(8);
    decimalRow->addWidget(lbGreen);
    decimalRow->addWidget(eGreenColor);
    decimalRow->addSpacing(8);
    decimalRow->addWidget(lbBlue);
    decimalRow->addWidget(eBlueColor);
    decimalRow->addStretch();
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    rows->addLayout(hexRow);
    rows->addLayout(decimalRow);

    setTabOrder(eHexColor, cobColorSelect);
    setTabOrder(cobColorSelect, eRedColor);
    setTabOrder(eRedColor, eGreenColor);
    setTabOrder(eGreenColor, eBlueColor);

    for (QLineEdit *field : {eHexColor, eRedColor, eGreenColor, eBlueColor}) {
        field->installEventFilter(this);
        // textEdited comes only from typing, so the text showState sets does not mark a change.
        connect(field, &QLineEdit::textEdited, this, [this] {
            m_changed = true;
            emit changed();
        });
    }
    cobColorSelect->installEventFilter(this);
    // activated comes only from the user's choice, not from setCurrentIndex calls in this file.
    connect(cobColorSelect, &QComboBox::activated, this, &TFrameColorChoice2::colorActivated);
}

QLineEdit *TFrameColorChoice2::makeDecimalField(const char *name)
{
    auto *field = new QLineEdit(QStringLiteral("0"), this);
    field->setObjectName(QString::fromLatin1(name));
    field->setMaxLength(3);
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), field));
    field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    return field;
}

int TFrameColorChoice2::colorValue() const
{
    // Components combine low byte first: red 255, green 128, blue 0 give 255 + 32768 = 33023.
    return hasColor() ? m_red + m_green * 256 + m_blue * 65536 : -1;
}

void TFrameColorChoice2::SetRGBColor(int red, int green, int blue)
{
    // Components are clamped: 300 becomes 255, -5 becomes 0.
    m_red = qBound(0, red, 255);
    m_green = qBound(0, green, 255);
    m_blue = qBound(0, blue, 255);
    m_hex = hexOf(m_red, m_green, m_blue);
    // A colour set from outside is not a user edit, so no change is pending afterwards.
    m_changed = false;
    showState();
}

void TFrameColorChoice2::SetHexColor(const QString &hex)
{
    static const QRegularExpression sixHexDigits(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    // Anything but exactly six hex digits is ignored and the colour stays as it was.
    if (!sixHexDigits.match(hex).hasMatch())
        return;
    SetRGBColor(hex.mid(0, 2).toInt(nullptr, 16), hex.mid(2, 2).toInt(nullptr, 16), hex.mid(4, 2).toInt(nullptr, 16));
}

void TFrameColorChoice2::SetNoColor()
{
    m_red = m_green = m_blue = -1;
    m_hex.clear();
    m_changed = false;
    // showState shows nothing without a colour, so the fields are emptied here.
    for (QLineEdit *field : {eHexColor, eRedColor, eGreenColor, eBlueColor})
        field->clear();
    cobColorSelect->setCurrentIndex(-1);
    hide();
}

void TFrameColorChoice2::showState()
{
    // Without a colour the fields keep what they show.
    if (!hasColor())
        return;
    eHexColor->setText(m_hex);
    eRedColor->setText(QString::number(m_red));
    eGreenColor->setText(QString::number(m_green));
    eBlueColor->setText(QString::number(m_blue));
    selectColorInList(cobColorSelect, colorValue());
    // The focused field takes the new text as its entry text, so a later refusal restores what is
    // shown now.
    for (QLineEdit *field : {eHexColor, eRedColor, eGreenColor, eBlueColor})
        if (field->hasFocus())
            m_textOnEntry = field->text();
}

void TFrameColorChoice2::ensureInitialised()
{
    // A frame without a colour starts from black when the user enters a field or clicks the
    // drop-down.
    if (!hasColor())
        SetRGBColor(0, 0, 0);
}

bool TFrameColorChoice2::commitEdit()
{
    // Lets a caller apply the pending edit of the focused field; true when there is none or it was
    // accepted, false when it was refused and its text restored.
    for (QLineEdit *field : {eHexColor, eRedColor, eGreenColor, eBlueColor})
        if (field->hasFocus() && m_changed)
            return leaveField(field);
    return true;
}

bool TFrameColorChoice2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cobColorSelect) {
        if (event->type() == QEvent::MouseButtonPress) {
            // A mouse press on the drop-down sets m_startcob, and colorActivated clears it again.
            m_startcob = true;
            ensureInitialised();
        }
        return QWidget::eventFilter(watched, event);
    }
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (!field)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return filterKey(field, static_cast<QKeyEvent *>(event));
    case QEvent::FocusIn:
        ensureInitialised();
        // The text on entry is what refuse puts back after an invalid edit.
        m_textOnEntry = field->text();
        m_changed = false;
        break;
    case QEvent::FocusOut: {
        // Losing the focus to another window or a popup is not leaving the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Leaving without an edit needs no check.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !m_changed)
            break;
        if (!leaveField(field))
            QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
        break;
    }
    default:
        break;
    }
    // The event goes on to the field in every case not handled above.
    return QWidget::eventFilter(watched, event);
}

bool TFrameColorChoice2::filterKey(QLineEdit *field, QKeyEvent *key)
{
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Enter and Return are consumed and sent to the field as Tab, which moves on to the next
        // field and so checks the edit when focus leaves.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &tab);
        return true;
    }
    const QString text = key->text();
    // Editing keys and shortcuts with Ctrl or Alt pass through unfiltered.
    if (text.isEmpty() || isControlText(text) || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const bool hex = field == eHexColor;
    QString accepted;
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            accepted += c;
        else if (hex &&
                 ((c >= QLatin1Char('A') && c <= QLatin1Char('F')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            accepted += c.toUpper();
        else {
            // One character that is not allowed drops the whole key with a beep: 'g' in the hex
            // field or 'a' in a decimal field.
            if (m_prompts)
                m_prompts->beep();
            return true;
        }
    }
    // Text already in its final form is left to the field to insert; lower-case hex such as "a" is
    // inserted here as "A" and marked as changed.
    if (accepted == text)
        return false;
    field->insert(accepted);
    m_changed = true;
    emit changed();
    return true;
}

bool TFrameColorChoice2::leaveField(QLineEdit *field)
{
    const bool ok = field == eHexColor ? leaveHexField() : leaveDecimalField(field);
    if (ok) {
        m_changed = false;
        // The accepted text becomes the one a later refusal would restore.
        m_textOnEntry = field->text();
    } else {
        refuse(field);
    }
    return ok;
}

bool TFrameColorChoice2::leaveHexField()
{
    QString text = eHexColor->text().toUpper();
    // Three digits are doubled: "F80" becomes "FF8800".
    if (text.size() == 3)
        text = QString(text[0]) + text[0] + text[1] + text[1] + text[2] + text[2];
    // Other lengths, such as empty, four or five digits, are refused.
    if (text.size() != 6)
        return false;
    m_red = text.mid(0, 2).toInt(nullptr, 16);
    m_green = text.mid(2, 2).toInt(nullptr, 16);
    m_blue = text.mid(4, 2).toInt(nullptr, 16);
    m_hex = text;
    showState();
    return true;
}

int *TFrameColorChoice2::componentOf(QLineEdit *field)
{
    if (field == eRedColor)
        return &m_red;
    if (field == eGreenColor)
        return &m_green;
    // Any field that is not the red or green one gives blue.
    return &m_blue;
}

bool TFrameColorChoice2::leaveDecimalField(QLineEdit *field)
{
    bool ok = false;
    const int value = field->text().toInt(&ok);
    // Empty text fails toInt and is refused, like values above 255 such as "300".
    if (!ok || value < 0 || value > 255)
        return false;
    // Without this, the other two components could still be -1 when one is written.
    ensureInitialised();
    *componentOf(field) = value;
    // With red 255 and blue 0, entering 128 for green makes the hex "FF8000".
    m_hex = hexOf(m_red, m_green, m_blue);
    showState();
    return true;
}

void TFrameColorChoice2::refuse(QLineEdit *field)
{
    if (m_prompts)
        m_prompts->beep();
    field->setText(m_textOnEntry);
    m_changed = false;
}

void TFrameColorChoice2::colorActivated(int index)
{
    // Focus moves to the drop-down so that a field with a pending edit is left first.
    cobColorSelect->setFocus(Qt::OtherFocusReason);
    m_startcob = false;
    // Entry 0 ignores its item data and opens the colour dialog on the current colour, or on black
    // when there is none.
    if (index == 0) {
        const QColor initial = hasColor() ? QColor(m_red, m_green, m_blue) : QColor(Qt::black);
        const std::optional<QColor> chosen = m_prompts ? m_prompts->chooseColor(initial) : std::nullopt;
        // Without prompts or with the dialog cancelled, nothing changes and no changed() is sent.
        if (!chosen || !chosen->isValid()) {
            // Cancelled: the drop-down goes back to the colour the frame holds.
            showState();
            return;
        }
        SetRGBColor(chosen->red(), chosen->green(), chosen->blue());
    } else if (index > 0) {
        const int value = cobColorSelect->itemData(index).toInt();
        SetRGBColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    } else {
        // Index -1 means no entry, and nothing changes.
        return;
    }
    // changed() is sent only after a colour was really set.
    emit changed();
}

} // namespace corvetta

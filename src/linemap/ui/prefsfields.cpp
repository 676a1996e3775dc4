/*
 * Provides the entry and display pieces of the map settings. DigitsValidator accepts ASCII digits
 * and, for signed fields, one minus sign, which it moves to the front. NumberEdit uses it, reads
 * the text as an optional int and emits left() when editing ends. PicturePreview paints a
 * fixed-size image.
 */
#include "linemap/ui/prefsfields.h"

#include <QKeyEvent>
#include <QPainter>

namespace corvetta {

QValidator::State DigitsValidator::validate(QString &input, int &pos) const
{
    int minusAt = -1;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        // The check for codes below 128 turns away non-ASCII digits that isDigit() would accept.
        if (c.isDigit() && c.unicode() < 128)
            continue;
        if (c != QLatin1Char('-') || !m_allowMinus || minusAt >= 0)
            return Invalid;
        minusAt = i;
    }
    // Example: "12-3" becomes "-123". A cursor at or before the old minus sign moves right by one,
    // which counts the sign now in front.
    if (minusAt > 0) {
        input.remove(minusAt, 1);
        input.prepend(QLatin1Char('-'));
        if (pos <= minusAt)
            ++pos;
    }
    // Empty text or a lone "-" is Intermediate, so the user can go on typing.
    if (input.isEmpty() || input == QLatin1String("-"))
        return Intermediate;
    return Acceptable;
}

NumberEdit::NumberEdit(bool allowMinus, QWidget *parent) : QLineEdit(parent)
{
    setValidator(new DigitsValidator(allowMinus, this));
    // The limit leaves six digits whether or not the field has a sign.
    setMaxLength(allowMinus ? 7 : 6);
}

std::optional<int> NumberEdit::number() const
{
    bool ok = false;
    const int v = text().toInt(&ok);
    // toInt() fails on empty text, a lone minus sign or a value beyond int range, and each of
    // these gives nullopt.
    return ok ? std::optional<int>(v) : std::nullopt;
}

void NumberEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit left();
        focusNextChild();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void NumberEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    emit left();
}

PicturePreview::PicturePreview(QSize size, QWidget *parent) : QWidget(parent)
{
    setFixedSize(size);
}

void PicturePreview::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void PicturePreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.drawImage(0, 0, m_picture);
}

} // namespace corvetta

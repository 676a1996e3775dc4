#pragma once

#include <QImage>
#include <QLineEdit>
#include <QValidator>
#include <QWidget>

#include <optional>

namespace corvetta {

// Digits only; a signed field also takes one minus sign, which always goes in front.
class DigitsValidator : public QValidator {
public:
    DigitsValidator(bool allowMinus, QObject *parent = nullptr) : QValidator(parent), m_allowMinus(allowMinus) {}
    State validate(QString &input, int &pos) const override;

private:
    bool m_allowMinus;
};

// A whole-number entry field of the map settings. Enter moves to the next control; leaving
// the field (by Enter or focus) reports left(), where the dialog takes or restores the value.
class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberEdit(bool allowMinus, QWidget *parent = nullptr);

    void setNumber(int value) { setText(QString::number(value)); }
    // The typed number; none for an empty field, a lone minus or a number out of range.
    std::optional<int> number() const;

signals:
    void left();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

// Shows a picture at its own size, for the live preview of the map settings.
class PicturePreview : public QWidget {
    Q_OBJECT
public:
    explicit PicturePreview(QSize size, QWidget *parent = nullptr);
    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};

} // namespace corvetta

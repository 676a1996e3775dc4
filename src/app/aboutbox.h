#pragma once

#include <QDialog>

class QLabel;

namespace corvetta {

// "Info": what this program is, which version runs, who makes it and whose work it uses.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setTexts();

    QLabel *m_icon;
    QLabel *m_productName;
    QLabel *m_version;
    QLabel *m_maker;
    QLabel *m_creditToolkit;
    QLabel *m_creditFonts;
};

} // namespace corvetta

#pragma once

#include <QDialog>

class QGroupBox;
class QPushButton;
class QTabWidget;

namespace corvetta {

class Prompts;

class Tdm1;
class TFrameColorChoice2;

// The project-wide settings: the default colour of every line without a colour of its own.
class TfmEditProject : public QDialog {
    Q_OBJECT
public:
    TfmEditProject(Tdm1 &dm, Prompts &prompts, QWidget *parent = nullptr);

    TFrameColorChoice2 *colorFrame() const { return fLineColorChoice; }
    bool savedSomething() const { return m_savedSomething; }

signals:
    void saved();

public slots:
    // Escape first discards pending changes, then closes.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showStoredColor();
    void btSaveClick();

    Tdm1 &m_dm;
    Prompts &m_prompts;
    bool m_savedSomething = false;
    QTabWidget *pcRubrik;
    QWidget *tsLineOptions;
    QGroupBox *gbStandardColor;
    TFrameColorChoice2 *fLineColorChoice;
    QPushButton *btSave, *btCancel, *btClose;
};

} // namespace corvetta

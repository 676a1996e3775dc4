/*
 * Builds the project options dialog: one tab with a colour chooser for the default line colour,
 * and a row of Save, Discard and Close buttons. Save is shown only after the chooser reports a
 * change, so its visibility marks a pending edit. Discard and a first Escape both reload the
 * stored colour and hide Save. Every showing starts from the stored colour with m_savedSomething
 * cleared. A successful save hides Save, sets m_savedSomething and emits saved().
 */
#include "network/editproject.h"

#include "base/prompts.h"
#include "storage/networkedits.h"
#include "storage/tdm1.h"
#include "widgets/colorchoiceframe.h"
#include "widgets/windowgeometry.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace corvetta {

TfmEditProject::TfmEditProject(Tdm1 &dm, Prompts &prompts, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_prompts(prompts)
{
    setObjectName(QStringLiteral("TfmEditProject"));
    setWindowTitle(tr("Project options"));
    setModal(true);
    resize(540, 497);
    rememberWindowGeometry(this, QStringLiteral("TfmEditProject"));

    pcRubrik = new QTabWidget;
    pcRubrik->setObjectName(QStringLiteral("pcRubrik"));
    tsLineOptions = new QWidget;
    tsLineOptions->setObjectName(QStringLiteral("tsLineOptions"));
    pcRubrik->addTab(tsLineOptions, tr("Lines"));

    gbStandardColor = new QGroupBox(tr("Default color"));
    gbStandardColor->setObjectName(QStringLiteral("gbStandardColor"));
    fLineColorChoice = new TFrameColorChoice2(&prompts);
    fLineColorChoice->setObjectName(QStringLiteral("fLineColorChoice"));
    auto *group = new QHBoxLayout(gbStandardColor);
    group->addWidget(fLineColorChoice);
    group->addStretch();
    auto *page = new QVBoxLayout(tsLineOptions);
    page->addWidget(gbStandardColor);
    page->addStretch();

    btSave = new QPushButton(tr("Save changes"));
    btSave->setObjectName(QStringLiteral("btSave"));
    btSave->setDefault(true);
    btCancel = new QPushButton(tr("Discard changes"));
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setAutoDefault(false);
    btClose = new QPushButton(tr("Close window"));
    btClose->setObjectName(QStringLiteral("btClose"));
    btClose->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btSave);
    buttons->addWidget(btCancel);
    buttons->addWidget(btClose);
    auto *main = new QVBoxLayout(this);
    main->addWidget(pcRubrik, 1);
    main->addLayout(buttons);

    // Any change in the chooser reveals Save; reject() reads that visibility to decide between
    // discarding and closing.
    connect(fLineColorChoice, &TFrameColorChoice2::changed, btSave, &QWidget::show);
    connect(btSave, &QPushButton::clicked, this, &TfmEditProject::btSaveClick);
    connect(btCancel, &QPushButton::clicked, this, &TfmEditProject::showStoredColor);
    connect(btClose, &QPushButton::clicked, this, &TfmEditProject::accept);
    // Nothing is pending until the chooser changes.
    btSave->hide();
}

void TfmEditProject::showEvent(QShowEvent *event)
{
    // Cleared on each show, so savedSomething() reports saves made during this showing only.
    m_savedSomething = false;
    showStoredColor();
    QDialog::showEvent(event);
}

void TfmEditProject::showStoredColor()
{
    const int color = defaultLineColor(m_dm);
    // The stored int holds red in its low byte, green in the next and blue in the third: 0x3366CC
    // gives red 0xCC, green 0x66, blue 0x33.
    fLineColorChoice->SetRGBColor(color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff);
    fLineColorChoice->show();
    btSave->hide();
}

void TfmEditProject::reject()
{
    // With a pending change, Escape only reloads the stored colour and hides Save; the next Escape
    // closes the dialog.
    if (btSave->isVisible())
        showStoredColor();
    else
        QDialog::reject();
}

void TfmEditProject::btSaveClick()
{
    // If the chooser cannot commit its typed values, nothing is stored and Save stays visible.
    if (!fLineColorChoice->commitEdit())
        return;
    const Result stored = saveDefaultLineColor(m_dm, fLineColorChoice->AktRed(), fLineColorChoice->AktGreen(),
                                               fLineColorChoice->AktBlue());
    m_prompts.show(stored);
    // Save stays so the user can try again.
    if (!stored)
        return;
    // Hiding Save clears the pending state, so a later Escape closes instead of discarding.
    btSave->hide();
    m_savedSomething = true;
    emit saved();
}

} // namespace corvetta

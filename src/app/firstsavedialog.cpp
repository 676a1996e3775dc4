/*
 * Builds a fixed-size note dialog: the first-save remark in a sunken frame above one centred OK
 * button, which accepts the dialog.
 */
#include "app/firstsavedialog.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvetta {

// Static, so the text can be read without building the dialog.
QString TDlgFirstSave::remarkText()
{
    return tr("A new project requires to be saved before entering data. On the save dialog we suggest to "
              "use an empty directory. A file name for the project is required.");
}

TDlgFirstSave::TDlgFirstSave(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgFirstSave"));
    setWindowTitle(tr("Remark"));

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Bevel1"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    auto *text = new QLabel(remarkText(), frame);
    text->setObjectName(QStringLiteral("lRemark"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A fixed width of about 46 average characters gives the wrapped paragraph a stable shape.
    // SetFixedSize below then fits the dialog around it, so the user cannot resize it.
    text->setFixedWidth(text->fontMetrics().averageCharWidth() * 46);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(14, 12, 14, 12);
    frameLayout->addWidget(text);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setText(tr("OK"));
    ok->setDefault(true);
    buttons->setCenterButtons(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Focus goes to OK so that Enter or Space closes the note at once.
    ok->setFocus();
}

} // namespace corvetta

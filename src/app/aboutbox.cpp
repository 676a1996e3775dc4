/*
 * Builds the program's Info dialog: an icon, the product name in a larger bold font, the version,
 * the maker with a link, and two wrapping credit lines, all in a sunken panel above a centred OK
 * button. The constructor creates and places the labels, then calls setTexts, which fills every
 * text and fixes the credit labels' sizes. showEvent calls setTexts again each time the dialog is
 * shown, so texts and sizes are worked out afresh then. The fixed-size layout makes the dialog
 * exactly as large as its contents.
 */
#include "app/aboutbox.h"

#include "app/appicon.h"
#include "app/makerinfo.h"
#include "corvetta_version.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvetta {

namespace {

// Each label gets an object name, so it can be found by that name among the dialog's children.
QLabel *namedLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent), m_icon(namedLabel("ProgramIcon", this)), m_productName(namedLabel("ProductName", this)),
      m_version(namedLabel("Version", this)), m_maker(namedLabel("Copyright", this)),
      m_creditToolkit(namedLabel("Comments", this)), m_creditFonts(namedLabel("Comments2", this))
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(tr("Info"));

    m_icon->setPixmap(programPixmap(64));
    m_icon->setAlignment(Qt::AlignTop);
    QFont big = m_productName->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    m_productName->setFont(big);
    // The maker line holds a link: it opens in the system browser, and the label reacts to mouse
    // and keyboard like a browser text.
    m_maker->setOpenExternalLinks(true);
    m_maker->setTextInteractionFlags(Qt::TextBrowserInteraction);
    for (QLabel *credit : {m_creditToolkit, m_creditFonts})
        credit->setWordWrap(true);

    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(14, 14, 14, 14);
    grid->setHorizontalSpacing(16);
    // The icon spans rows 0 to 2 of column 0, beside the name, the version and the maker in column
    // 1.
    grid->addWidget(m_icon, 0, 0, 3, 1);
    grid->addWidget(m_productName, 0, 1);
    grid->addWidget(m_version, 1, 1);
    grid->addWidget(m_maker, 2, 1);
    // Row 3 stays empty, at least 10 pixels high, to set the credits apart; they span both columns
    // in rows 4 and 5.
    grid->setRowMinimumHeight(3, 10);
    grid->addWidget(m_creditToolkit, 4, 0, 1, 2);
    grid->addWidget(m_creditFonts, 5, 0, 1, 2);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setText(tr("OK"));
    ok->setDefault(true);
    buttons->setCenterButtons(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(buttons);
    // The dialog takes its layout's size and cannot be resized, so the heights fixed in setTexts
    // decide its height.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTexts();
}

void TAboutBox::setTexts()
{
    m_productName->setText(QString::fromLatin1(kProgramName));
    m_version->setText(tr("Version %1").arg(QString::fromLatin1(kProgramVersion)));
    // The web address fills %2 twice: once as the link's target and once as its shown text.
    m_maker->setText(QStringLiteral("%1 — <a href=\"%2\">%2</a>").arg(makerName(), makerWebAddress()));
    m_creditToolkit->setText(tr("Built with Qt %1, © The Qt Company Ltd. and other contributors, "
                                "used under the GNU Lesser General Public License 3.")
                                 .arg(QString::fromLatin1(qVersion())));
    m_creditFonts->setText(tr("The manual and the default map texts use the Liberation fonts "
                              "(SIL Open Font License) and the DejaVu fonts."));
    // A wrapped label does not ask for the height its lines need; give it that height.
    const int textWidth = fontMetrics().averageCharWidth() * 52;
    // With an average character width of 7 pixels, each credit gets 364 pixels of width and the
    // height its wrapped lines need at that width.
    for (QLabel *credit : {m_creditToolkit, m_creditFonts}) {
        credit->setFixedWidth(textWidth);
        credit->setFixedHeight(credit->heightForWidth(textWidth));
    }
}

void TAboutBox::showEvent(QShowEvent *event)
{
    // The texts and sizes are set before the base class shows the dialog, so it appears at its
    // final size.
    setTexts();
    QDialog::showEvent(event);
}

} // namespace corvetta

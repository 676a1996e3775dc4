/*
 * Builds the Create website dialog: a directory field with a folder picker, two checkboxes
 * choosing what to copy, and buttons to create, open and close. Creating passes the project state,
 * the prompts and both choices to CopyWebFiles with an Ask overwrite policy and a progress
 * callback. After the copy the dialog shows the result and, when a website was written, offers to
 * open its index.htm. That file is opened through m_openUrl, which defaults to the desktop
 * browser.
 */
#include "app/createwebsite.h"

#include "base/prompts.h"
#include "storage/tdm1.h"
#include "web/copywebfiles.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace corvetta {

bool openWithDesktop(const QUrl &url)
{
    // The default for m_openUrl; it passes on the desktop service's own success flag unchanged.
    return QDesktopServices::openUrl(url);
}

TfmCreateWebsite::TfmCreateWebsite(Tdm1 &dm, Prompts &prompts, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_prompts(prompts)
{
    setObjectName(QStringLiteral("TfmCreateWebsite"));
    setWindowTitle(tr("Create website"));

    auto *lDirName = new QLabel(tr("Directory:"), this);
    lDirName->setObjectName(QStringLiteral("lDirName"));
    m_leDirName = new QLineEdit(this);
    m_leDirName->setObjectName(QStringLiteral("leDirName"));
    m_leDirName->setMinimumWidth(320);
    lDirName->setBuddy(m_leDirName);
    auto *sbOpen = new QToolButton(this);
    sbOpen->setObjectName(QStringLiteral("sbOpen"));
    sbOpen->setText(QStringLiteral("..."));
    sbOpen->setToolTip(tr("Choose a folder"));
    sbOpen->setAccessibleName(tr("Choose a folder"));

    m_cbProjectDataCopy = new QCheckBox(tr("Copy project files"), this);
    m_cbProjectDataCopy->setObjectName(QStringLiteral("cbProjectDataCopy"));
    // Both copies start ticked, so the create button starts enabled.
    m_cbProjectDataCopy->setChecked(true);
    m_cbHTMLDataCopy = new QCheckBox(tr("Copy HTML-Files"), this);
    m_cbHTMLDataCopy->setObjectName(QStringLiteral("cbHTMLDataCopy"));
    m_cbHTMLDataCopy->setChecked(true);

    auto *bbWebsiteCopy = new QPushButton(tr("Create website"), this);
    bbWebsiteCopy->setObjectName(QStringLiteral("bbWebsiteCopy"));
    // None of the three buttons is an auto default, so Enter in the directory field starts neither
    // a copy nor the browser.
    bbWebsiteCopy->setAutoDefault(false);
    m_bbWebsiteCopy = bbWebsiteCopy;
    m_bbWebsiteShow = new QPushButton(tr("Open website"), this);
    m_bbWebsiteShow->setObjectName(QStringLiteral("bbWebsiteShow"));
    m_bbWebsiteShow->setAutoDefault(false);
    auto *bbClose = new QPushButton(tr("Close window"), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    bbClose->setAutoDefault(false);

    auto *dirRow = new QHBoxLayout;
    dirRow->addWidget(m_leDirName, 1);
    dirRow->addWidget(sbOpen);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bbWebsiteCopy);
    buttons->addWidget(m_bbWebsiteShow);
    buttons->addStretch(1);
    buttons->addWidget(bbClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lDirName);
    layout->addLayout(dirRow);
    layout->addWidget(m_cbProjectDataCopy);
    layout->addWidget(m_cbHTMLDataCopy);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(sbOpen, &QToolButton::clicked, this, &TfmCreateWebsite::sbOpenClick);
    connect(bbWebsiteCopy, &QPushButton::clicked, this, &TfmCreateWebsite::bbWebsiteCopyClick);
    connect(m_bbWebsiteShow, &QPushButton::clicked, this, &TfmCreateWebsite::bbWebsiteShowClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    // A change to the field or to either checkbox recomputes both buttons. The call below sets
    // them for the initial empty field.
    connect(m_leDirName, &QLineEdit::textChanged, this, &TfmCreateWebsite::leDirNameChange);
    connect(m_cbProjectDataCopy, &QCheckBox::toggled, this, &TfmCreateWebsite::leDirNameChange);
    connect(m_cbHTMLDataCopy, &QCheckBox::toggled, this, &TfmCreateWebsite::leDirNameChange);
    leDirNameChange();
}

void TfmCreateWebsite::sbOpenClick()
{
    const QString chosen = m_prompts.chooseDirectory(tr("Choose a folder"), m_leDirName->text());
    // An empty result means the picker was cancelled, so the field keeps its text.
    if (!chosen.isEmpty())
        m_leDirName->setText(QDir::toNativeSeparators(chosen));
}

void TfmCreateWebsite::leDirNameChange()
{
    // Open needs only some text in the field; whether index.htm exists there is checked only on
    // click.
    m_bbWebsiteShow->setEnabled(!m_leDirName->text().trimmed().isEmpty());
    // With nothing to copy the button could not act.
    m_bbWebsiteCopy->setEnabled(m_cbProjectDataCopy->isChecked() || m_cbHTMLDataCopy->isChecked());
}

void TfmCreateWebsite::bbWebsiteCopyClick()
{
    const QString dir = m_leDirName->text();
    if (dir.trimmed().isEmpty()) {
        m_prompts.information(tr("Please select directory!"));
        return;
    }
    // With both boxes unticked the method returns silently, with no message.
    if (!m_cbProjectDataCopy->isChecked() && !m_cbHTMLDataCopy->isChecked())
        return;

    // Made on the first step of the copy, after any question, and shown only when the copy
    // takes a while (large background images).
    std::unique_ptr<QProgressDialog> progressDialog;
    // Scales the byte counts to 0..1000 so that large totals fit an int: 30 MB done of 120 MB
    // gives 250. A total of 0 shows 0. The callback reports false once Cancel has been pressed.
    const CopyProgress progress = [this, &progressDialog](qint64 done, qint64 total) {
        if (!progressDialog) {
            progressDialog = std::make_unique<QProgressDialog>(tr("Copying files ..."), tr("Cancel"), 0, 1000, this);
            progressDialog->setObjectName(QStringLiteral("pdCopy"));
            progressDialog->setWindowModality(Qt::WindowModal);
            // The 500 ms minimum means the dialog appears only for a slow copy. Auto close and
            // reset are off, so the bar stays put until the dialog is destroyed below.
            progressDialog->setMinimumDuration(500);
            progressDialog->setAutoClose(false);
            progressDialog->setAutoReset(false);
        }
        progressDialog->setValue(total > 0 ? int(done * 1000 / total) : 0);
        return !progressDialog->wasCanceled();
    };
    const ResultOf<WebCopy> copied = CopyWebFiles(m_dm.state, m_prompts, dir, m_cbProjectDataCopy->isChecked(),
                                                  m_cbHTMLDataCopy->isChecked(), OverwritePolicy::Ask, progress);
    // The dialog is destroyed before any message, so no progress window stays over the prompts.
    progressDialog.reset();
    // A refusal counts as a partial success: the website exists without some project files, and
    // those files are listed first.
    const bool refused = copied.value.code == CopyFilesRefused;
    if (refused)
        m_prompts.information(
            tr("The website was created without these project files:\n%1").arg(refusedFilesList(copied.value.refused)));
    // Declining to replace files is the user's choice: the result says nothing then.
    m_prompts.show(copied);
    // The location is reported after a full success and after a refusal alike.
    if (copied || refused)
        reportCreated();
}

void TfmCreateWebsite::reportCreated()
{
    // The field may hold native separators from the folder picker. A relative entry is resolved
    // against the current directory by absolutePath.
    const QDir target(QDir::fromNativeSeparators(m_leDirName->text()));
    const QString where = QDir::toNativeSeparators(target.absolutePath());
    // Without the viewer there is nothing a browser could show.
    if (!QFileInfo::exists(target.filePath(QStringLiteral("index.htm")))) {
        m_prompts.information(tr("The project files were copied to %1.").arg(where));
        return;
    }
    // choose returns the index of the pressed button; 0 is Open website.
    if (m_prompts.choose(tr("The website was created in %1.").arg(where), {tr("Open website"), tr("Close")}) == 0)
        bbWebsiteShowClick();
}

void TfmCreateWebsite::bbWebsiteShowClick()
{
    const QString index = QDir(QDir::fromNativeSeparators(m_leDirName->text())).filePath(QStringLiteral("index.htm"));
    // A folder without the viewer would only open a browser error page.
    if (!QFileInfo::exists(index) || !m_openUrl(QUrl::fromLocalFile(QDir::current().absoluteFilePath(index))))
        m_prompts.information(tr("error"));
}

} // namespace corvetta

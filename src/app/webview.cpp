/*
 * Shows the web preview. showWebPreview prepares the local web folder, reports the result through
 * the prompts and hands the address to the opener. TfmWebView, a dialog with the address in a
 * read-only field and a copy button, opens only when preparing succeeded and the opener returned
 * false.
 */
#include "app/webview.h"

#include "base/prompts.h"

#include "storage/tdm1.h"
#include "web/webpreview.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvetta {

TfmWebView::TfmWebView(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfmWebView"));
    setWindowTitle(tr("Kestrova home - applications"));

    auto *lAddress = new QLabel(tr("No browser could be started. Open this address in a web browser:"), this);
    lAddress->setObjectName(QStringLiteral("lAddress"));
    lAddress->setWordWrap(true);
    m_wbViewer = new QLineEdit(this);
    m_wbViewer->setAccessibleName(tr("Address"));
    m_wbViewer->setObjectName(QStringLiteral("wbViewer"));
    // The field is read-only so the address can be selected and copied but not edited.
    m_wbViewer->setReadOnly(true);
    m_wbViewer->setMinimumWidth(480);
    auto *btCopyAddress = new QPushButton(tr("Copy address"), this);
    btCopyAddress->setObjectName(QStringLiteral("btCopyAddress"));
    // autoDefault is off, so Enter does not press the copy button.
    btCopyAddress->setAutoDefault(false);
    auto *bbClose = new QPushButton(tr("Close"), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));

    auto *row = new QHBoxLayout;
    row->addWidget(m_wbViewer, 1);
    row->addWidget(btCopyAddress);
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    closeRow->addWidget(bbClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lAddress);
    layout->addLayout(row);
    layout->addLayout(closeRow);

    connect(btCopyAddress, &QPushButton::clicked, this, &TfmWebView::btCopyAddressClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TfmWebView::navigate(const QUrl &url)
{
    m_address = url;
    // The fully encoded form is shown, so the copied text is a usable address. Cursor position 0
    // keeps the start of a long address in view.
    m_wbViewer->setText(url.toString(QUrl::FullyEncoded));
    m_wbViewer->setCursorPosition(0);
}

void TfmWebView::btCopyAddressClick()
{
    // The clipboard may be missing, so the copy is skipped then. The field's text is copied, which
    // is the encoded address.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_wbViewer->text());
}

void showWebPreview(Tdm1 &dm, Prompts &prompts, QWidget *parent, const UrlOpener &openUrl)
{
    QUrl url;
    const Result prepared = prepareWebPreview(dm.state, prompts, localWebDirectory(), url);
    prompts.show(prepared);
    // The prepare result is shown even when it failed, so its messages reach the user before the
    // early return.
    if (!prepared || openUrl(url))
        return;
    TfmWebView view(parent);
    view.navigate(url);
    // exec blocks until the dialog is closed, so the dialog can live on the stack.
    view.exec();
}

} // namespace corvetta

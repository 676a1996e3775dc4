#pragma once

#include "app/createwebsite.h"

#include <QDialog>
#include <QUrl>

class QLineEdit;

namespace corvetta {

class Prompts;
class Tdm1;

// "Kestrova home - applications": the fallback when no browser can be started. This build
// has no browser engine, so the window shows the viewer's address for the user to copy
// into a browser by hand.
class TfmWebView : public QDialog {
    Q_OBJECT
public:
    explicit TfmWebView(QWidget *parent = nullptr);

    // The address shown; the last one given is shown when the window opens.
    void navigate(const QUrl &url);
    QUrl address() const { return m_address; }

private slots:
    void btCopyAddressClick();

private:
    QUrl m_address;
    QLineEdit *m_wbViewer;
};

// The main window's web preview: prepares the local web folder for the open project and
// opens the viewer in the browser, falling back to TfmWebView; "No project loaded" when no
// project is open.
void showWebPreview(Tdm1 &dm, Prompts &prompts, QWidget *parent = nullptr, const UrlOpener &openUrl = openWithDesktop);

} // namespace corvetta

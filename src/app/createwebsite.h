#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace corvetta {

class Prompts;
class Tdm1;

// Opens an address in the user's browser; false when that fails.
using UrlOpener = std::function<bool(const QUrl &)>;
// QDesktopServices::openUrl.
bool openWithDesktop(const QUrl &url);

// "Create website": copies the open project and the browser viewer into a directory the
// user picks, and opens the result in the browser.
class TfmCreateWebsite : public QDialog {
    Q_OBJECT
public:
    TfmCreateWebsite(Tdm1 &dm, Prompts &prompts, QWidget *parent = nullptr);

    // Tests replace the browser.
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

private slots:
    void sbOpenClick();
    void bbWebsiteCopyClick();
    void bbWebsiteShowClick();
    void leDirNameChange();

private:
    // Says where the website now is and offers to open it.
    void reportCreated();

    Tdm1 &m_dm;
    Prompts &m_prompts;
    UrlOpener m_openUrl = openWithDesktop;
    QLineEdit *m_leDirName;
    QCheckBox *m_cbProjectDataCopy;
    QCheckBox *m_cbHTMLDataCopy;
    QPushButton *m_bbWebsiteShow;
    QPushButton *m_bbWebsiteCopy;
};

} // namespace corvetta

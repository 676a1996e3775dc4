#include "app/qtprompts.h"

#include "corvetta_version.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>

namespace corvetta {

namespace {

QString captionOr(const QString &caption)
{
    return caption.isEmpty() ? QString::fromLatin1(kProgramName) : caption;
}

// Texts from the data layer may carry Windows line ends; a box shows each as one break.
QString boxText(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QString runFileDialog(QWidget *parent, const FileRequest &request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, request.caption);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!request.filter.isEmpty())
        dialog.setNameFilter(request.filter);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.startPath.isEmpty()) {
        const QFileInfo start(request.startPath);
        if (start.isDir()) {
            dialog.setDirectory(request.startPath);
        } else {
            dialog.setDirectory(start.absolutePath());
            dialog.selectFile(start.fileName());
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QWidget *QtPrompts::parentWidget() const
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return m_fallbackParent.data();
}

void QtPrompts::information(const QString &text, const QString &caption)
{
    QMessageBox::information(parentWidget(), captionOr(caption), boxText(text));
}

void QtPrompts::error(const QString &text, const QString &caption)
{
    QMessageBox::critical(parentWidget(), captionOr(caption), boxText(text));
}

bool QtPrompts::confirm(const QString &text, const QString &caption)
{
    return QMessageBox::question(parentWidget(), captionOr(caption), boxText(text), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

int QtPrompts::choose(const QString &text, const QStringList &buttons, const QString &caption)
{
    QMessageBox box(QMessageBox::Question, captionOr(caption), boxText(text), QMessageBox::NoButton, parentWidget());
    QList<QAbstractButton *> added;
    for (int i = 0; i < buttons.size(); ++i) {
        // The first acts, the last goes back; those between (Discard) act otherwise.
        const QMessageBox::ButtonRole role = i == 0                         ? QMessageBox::AcceptRole
                                             : i == int(buttons.size()) - 1 ? QMessageBox::RejectRole
                                                                            : QMessageBox::DestructiveRole;
        added.append(box.addButton(buttons.at(i), role));
    }
    if (!added.isEmpty()) {
        box.setDefaultButton(qobject_cast<QPushButton *>(added.constFirst()));
        box.setEscapeButton(added.constLast());
    }
    box.exec();
    const int chosen = int(added.indexOf(box.clickedButton()));
    return chosen < 0 ? int(buttons.size()) - 1 : chosen;
}

QString QtPrompts::openFile(const FileRequest &request)
{
    return runFileDialog(parentWidget(), request, QFileDialog::AcceptOpen);
}

QString QtPrompts::saveFile(const FileRequest &request)
{
    return runFileDialog(parentWidget(), request, QFileDialog::AcceptSave);
}

QString QtPrompts::chooseDirectory(const QString &caption, const QString &startDir)
{
    return QFileDialog::getExistingDirectory(parentWidget(), caption, startDir);
}

std::optional<QColor> QtPrompts::chooseColor(const QColor &initial)
{
    const QColor chosen = QColorDialog::getColor(initial, parentWidget());
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

std::optional<QFont> QtPrompts::chooseFont(const QFont &initial)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, parentWidget());
    if (!ok)
        return std::nullopt;
    return chosen;
}

void QtPrompts::beep()
{
    QApplication::beep();
}

} // namespace corvetta

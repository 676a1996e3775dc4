#include "app/qtprompts.h"

#include "corvetta_version.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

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
    if (!request.defaultSuffix.isEmpty()) {
        dialog.setDefaultSuffix(request.defaultSuffix);
        // A name typed without an extension gets the one of the type chosen.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &type) {
            if (const QString suffix = filterSuffix(type); !suffix.isEmpty())
                dialog.setDefaultSuffix(suffix);
        });
    }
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
    if (request.chosenType && !request.filter.isEmpty())
        *request.chosenType = dialog.selectedNameFilter();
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

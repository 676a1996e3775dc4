/*
 * Implements the prompts with Qt widgets: message boxes for messages and questions, dialogs for
 * files, folders, colours and fonts, and two hand-built dialogs for lists of entries and for
 * ticking items. Each dialog is modal and built on the stack, parented by parentWidget() so that
 * it sits over the modal dialog or window in front, else over the widget given at construction.
 * Text from the data layer passes through boxText and is shown as plain text. Cancelling a chooser
 * gives an empty string or no value, and the plain and scaled save dialogs share the setup and
 * acceptance helpers.
 */
#include "app/qtprompts.h"

#include "corvetta_version.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace corvetta {

namespace {

QString captionOr(const QString &caption)
{
    // An empty caption puts the program's name in the title bar.
    return caption.isEmpty() ? QString::fromLatin1(kProgramName) : caption;
}

// Texts from the data layer may carry Windows line ends; a box shows each as one break.
QString boxText(const QString &text)
{
    QString t = text;
    // Pairs are replaced first; replacing lone CRs first would turn each CRLF into two breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// A message box that shows its text as it is: a station or file name that looks like markup
// stays text and is never rendered.
QMessageBox::StandardButton showBox(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                    const QString &text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    QMessageBox box(icon, caption, boxText(text), buttons, parent);
    // Plain text stops QMessageBox from reading tags in a name as rich text.
    box.setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // exec() returns the value of the standard button clicked, cast back to the enum.
    return QMessageBox::StandardButton(box.exec());
}

void setUpFileDialog(QFileDialog &dialog, const FileRequest &request, QFileDialog::AcceptMode mode)
{
    dialog.setAcceptMode(mode);
    // Opening accepts only an existing file; saving accepts any name, new or existing.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!request.filter.isEmpty())
        dialog.setNameFilter(request.filter);
    if (!request.defaultSuffix.isEmpty()) {
        // The request's suffix is the starting default; choosing another type in the filter
        // replaces it with that type's suffix.
        dialog.setDefaultSuffix(request.defaultSuffix);
        // A name typed without an extension gets the one of the type chosen.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &type) {
            // A filter that yields no suffix keeps the previous default.
            if (const QString suffix = filterSuffix(type); !suffix.isEmpty())
                dialog.setDefaultSuffix(suffix);
        });
    }
    if (!request.startPath.isEmpty()) {
        const QFileInfo start(request.startPath);
        // A folder opens as the directory; anything else is read as a file whose folder opens with
        // its name filled in, even when that file does not exist yet.
        if (start.isDir()) {
            dialog.setDirectory(request.startPath);
        } else {
            dialog.setDirectory(start.absolutePath());
            dialog.selectFile(start.fileName());
        }
    }
}

// Runs the dialog: the file chosen, and the type chosen in its filter when the request asks
// for it; nothing when the user cancels.
QString acceptedFile(QFileDialog &dialog, const FileRequest &request)
{
    // An accepted dialog with no selected file also counts as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // The chosen type is written only when the caller gave somewhere to put it and there was a
    // filter to choose from.
    if (request.chosenType && !request.filter.isEmpty())
        *request.chosenType = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}

QString runFileDialog(QWidget *parent, const FileRequest &request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, request.caption);
    setUpFileDialog(dialog, request, mode);
    return acceptedFile(dialog, request);
}

// The name the dialog would save under as far as its type goes: the typed name, or, while
// it has no extension, the extension of the chosen file type.
QString nameWithType(const QFileDialog &dialog)
{
    // value(0) gives an empty string when nothing is selected.
    const QString typed = dialog.selectedFiles().value(0);
    if (!QFileInfo(typed).suffix().isEmpty())
        return typed;
    const QString suffix = filterSuffix(dialog.selectedNameFilter());
    // For example, typed "plan" with a filter whose suffix filterSuffix reads as "svg" gives
    // "plan.svg"; a typed "plan.png" stays as it is.
    return suffix.isEmpty() ? typed : typed + QLatin1Char('.') + suffix;
}

// A dialog of a text above a list and its buttons below, which accept or reject it.
void stackListDialog(QDialog &dialog, QLabel *label, QListWidget *list, QDialogButtonBox *buttons)
{
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The layout stacks label, list and buttons top to bottom; chooseItems relies on the buttons
    // being last to insert its option above them.
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(list);
    layout->addWidget(buttons);
}

} // namespace

QWidget *QtPrompts::parentWidget() const
{
    // A modal dialog in front wins over the active window, so a prompt raised from an editor
    // dialog sits on that dialog; the fallback is a QPointer and reads null once its widget is
    // gone.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return m_fallbackParent.data();
}

void QtPrompts::information(const QString &text, const QString &caption)
{
    showBox(parentWidget(), QMessageBox::Information, captionOr(caption), text, QMessageBox::Ok);
}

void QtPrompts::error(const QString &text, const QString &caption)
{
    showBox(parentWidget(), QMessageBox::Critical, captionOr(caption), text, QMessageBox::Ok);
}

bool QtPrompts::confirm(const QString &text, const QString &caption, Risk risk)
{
    // A destructive question makes No the default, so pressing Enter does not destroy anything;
    // any other question makes Yes the default.
    return showBox(parentWidget(), QMessageBox::Question, captionOr(caption), text, QMessageBox::Yes | QMessageBox::No,
                   risk == Risk::Destructive ? QMessageBox::No : QMessageBox::Yes) == QMessageBox::Yes;
}

int QtPrompts::choose(const QString &text, const QStringList &buttons, const QString &caption, Risk risk)
{
    // No standard buttons are given; the caller's texts become the buttons.
    QMessageBox box(QMessageBox::Question, captionOr(caption), boxText(text), QMessageBox::NoButton, parentWidget());
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton *> added;
    for (int i = 0; i < buttons.size(); ++i) {
        // The first acts, the last goes back; those between (Discard) act otherwise.
        const QMessageBox::ButtonRole role = i == 0                         ? QMessageBox::AcceptRole
                                             : i == int(buttons.size()) - 1 ? QMessageBox::RejectRole
                                                                            : QMessageBox::DestructiveRole;
        // Roles only place and style the buttons; the answer is the index of the clicked button.
        added.append(box.addButton(buttons.at(i), role));
    }
    if (!added.isEmpty()) {
        // The default is the last button for a destructive question and the first otherwise;
        // Escape always picks the last.
        box.setDefaultButton(
            qobject_cast<QPushButton *>(risk == Risk::Destructive ? added.constLast() : added.constFirst()));
        box.setEscapeButton(added.constLast());
    }
    box.exec();
    const int chosen = int(added.indexOf(box.clickedButton()));
    // A button not found among those added counts as the last, the one that goes back; with no
    // buttons at all this gives -1.
    return chosen < 0 ? int(buttons.size()) - 1 : chosen;
}

int QtPrompts::showList(const ListMessage &message)
{
    QDialog dialog(parentWidget());
    dialog.setObjectName(QStringLiteral("dlgListMessage"));
    dialog.setWindowTitle(captionOr(message.caption));
    auto *label = new QLabel(boxText(message.summary), &dialog);
    label->setObjectName(QStringLiteral("lListSummary"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lbListEntries"));
    label->setBuddy(list);
    for (const ListEntry &entry : message.entries) {
        // A name from a project is shown as it is, on one line.
        QString text = boxText(entry.text);
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        new QListWidgetItem(text, list);
    }
    // Wide enough for the widest entry plus a margin, but at most 720 pixels; for example, a hint
    // of 800 gives 720.
    list->setMinimumWidth(std::min(list->sizeHintForColumn(0) + 48, 720));
    // With no entries the list is hidden and only the summary is shown.
    list->setVisible(!message.entries.isEmpty());
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    buttons->setObjectName(QStringLiteral("bbListMessage"));
    QPushButton *show = nullptr;
    const bool anyShowable = std::any_of(message.entries.begin(), message.entries.end(),
                                         [](const ListEntry &entry) { return entry.showable(); });
    // -1 stays the answer for OK, Escape or closing the box; only Show or a double click store an
    // entry index.
    int chosen = -1;
    if (anyShowable) {
        show = buttons->addButton(QApplication::translate("Prompts", "Show"), QDialogButtonBox::ActionRole);
        show->setObjectName(QStringLiteral("btShowEntry"));
        // Show starts disabled and follows the current row, enabled only on an entry that can be
        // shown.
        show->setEnabled(false);
        const auto showableRow = [&message](int row) {
            // The row is range-checked because currentRowChanged gives -1 when the list has no
            // current row.
            return row >= 0 && row < message.entries.size() && message.entries.at(row).showable();
        };
        QObject::connect(list, &QListWidget::currentRowChanged, show,
                         [show, showableRow](int row) { show->setEnabled(showableRow(row)); });
        // The lambdas capture chosen, list and dialog by reference, which works because exec()
        // runs them before this function returns.
        QObject::connect(show, &QPushButton::clicked, &dialog, [&] {
            chosen = list->currentRow();
            dialog.accept();
        });
        QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, [&](QListWidgetItem *item) {
            // A double click on an entry that cannot be shown does nothing.
            if (const int row = list->row(item); showableRow(row)) {
                chosen = row;
                dialog.accept();
            }
        });
    }
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    stackListDialog(dialog, label, list, buttons);
    dialog.exec();
    return chosen;
}

QString QtPrompts::openFile(const FileRequest &request)
{
    return runFileDialog(parentWidget(), request, QFileDialog::AcceptOpen);
}

QString QtPrompts::saveFile(const FileRequest &request)
{
    return runFileDialog(parentWidget(), request, QFileDialog::AcceptSave);
}

QString QtPrompts::saveFileAtScale(const FileRequest &request, ScaleChoice &scale)
{
    QFileDialog dialog(parentWidget(), request.caption);
    // The program's own dialog, so that the scale can stand below the file name.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Same setup as the plain dialogs, so filters, suffixes and the start path behave alike.
    setUpFileDialog(dialog, request, QFileDialog::AcceptSave);

    auto *label = new QLabel(scale.label, &dialog);
    label->setObjectName(QStringLiteral("lScale"));
    auto *field = new QDoubleSpinBox(&dialog);
    field->setObjectName(QStringLiteral("sbScale"));
    field->setDecimals(1);
    // One decimal, from 0.1 % to 100000 %; setValue clamps the caller's percent into that range.
    field->setRange(0.1, 100000);
    field->setSuffix(QStringLiteral(" %"));
    field->setValue(scale.percent);
    label->setBuddy(field);
    auto *about = new QLabel(&dialog);
    about->setObjectName(QStringLiteral("lScaleResult"));
    about->setWordWrap(true);
    // The caller's describe function gets the current percent and the name the file would be saved
    // under; without one the line stays empty.
    const auto describe = [&] {
        about->setText(scale.describe ? scale.describe(field->value(), nameWithType(dialog)) : QString());
    };
    // When the layout is not a grid, the scale widgets are placed in no layout.
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        // The result text takes the row below and spans from the field's column to the last
        // column.
        grid->addWidget(about, row + 1, 1, 1, grid->columnCount() - 1);
    }
    QObject::connect(field, &QDoubleSpinBox::valueChanged, &dialog, describe);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, describe);
    QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, describe);
    // A typed extension changes the type too; the dialog has no signal for typing.
    QTimer typing(&dialog);
    QObject::connect(&typing, &QTimer::timeout, &dialog, describe);
    // describe() runs every 300 ms while the dialog is open, so a typed extension shows its effect
    // within that time.
    typing.start(300);
    // Fills in the result text once before the dialog opens.
    describe();

    const QString chosen = acceptedFile(dialog, request);
    // The percent is written back only on acceptance; a cancel leaves the caller's value.
    if (!chosen.isEmpty())
        scale.percent = field->value();
    return chosen;
}

QString QtPrompts::chooseDirectory(const QString &caption, const QString &startDir)
{
    // Qt returns an empty string when the user cancels.
    return QFileDialog::getExistingDirectory(parentWidget(), caption, startDir);
}

std::optional<QColor> QtPrompts::chooseColor(const QColor &initial)
{
    const QColor chosen = QColorDialog::getColor(initial, parentWidget());
    // QColorDialog returns an invalid colour on cancel.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

std::optional<QFont> QtPrompts::chooseFont(const QFont &initial)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, parentWidget());
    // ok is false on cancel, and the returned font then is not a choice.
    if (!ok)
        return std::nullopt;
    return chosen;
}

std::optional<QList<bool>> QtPrompts::chooseItems(const QString &caption, const QString &text, const QStringList &items,
                                                  const QList<bool> &checked, ItemsOption *option)
{
    QDialog dialog(parentWidget());
    dialog.setObjectName(QStringLiteral("dlgChooseItems"));
    dialog.setWindowTitle(captionOr(caption));
    auto *label = new QLabel(boxText(text), &dialog);
    label->setObjectName(QStringLiteral("lChooseItems"));
    label->setWordWrap(true);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lbItems"));
    label->setBuddy(list);
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto *item = new QListWidgetItem(items[i], list);
        // Items are checkable but not selectable, so a click only ticks or unticks.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // checked.value gives false past its end, so items without a flag start unticked.
        item->setCheckState(checked.value(i) ? Qt::Checked : Qt::Unchecked);
    }
    list->setMinimumWidth(list->sizeHintForColumn(0) + 48);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->setObjectName(QStringLiteral("bbChooseItems"));
    stackListDialog(dialog, label, list, buttons);
    QCheckBox *box = nullptr;
    if (option) {
        // Below the list, above the buttons.
        auto *layout = static_cast<QVBoxLayout *>(dialog.layout());
        int at = layout->indexOf(buttons);
        if (!option->note.isEmpty()) {
            auto *note = new QLabel(boxText(option->note), &dialog);
            note->setObjectName(QStringLiteral("lChooseItemsOption"));
            note->setWordWrap(true);
            // The note goes in first and at++ moves the check box after it, both above the
            // buttons.
            layout->insertWidget(at++, note);
        }
        box = new QCheckBox(option->text, &dialog);
        box->setObjectName(option->objectName);
        box->setChecked(option->checked);
        layout->insertWidget(at, box);
    }
    // Cancel gives no value and leaves option->checked unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    if (box)
        option->checked = box->isChecked();
    QList<bool> ticks;
    // One tick per item, in the order of items.
    for (int i = 0; i < list->count(); ++i)
        ticks.append(list->item(i)->checkState() == Qt::Checked);
    return ticks;
}

void QtPrompts::beep()
{
    QApplication::beep();
}

} // namespace corvetta

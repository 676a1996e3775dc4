#pragma once

#include "base/result.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace corvetta {

// What a file chooser is asked for. The filter uses Qt's notation,
// e.g. "Corvetta Projects (*.ppr)".
struct FileRequest {
    QString caption;
    QString filter;
    QString defaultSuffix;
    QString startPath;
    // When set, a save chooser leaves here the type chosen in its filter ("PNG (*.png)"); it
    // stays empty when the chooser has no filter or cannot tell.
    QString *chosenType = nullptr;
};

// The extension a type of a chooser's filter stands for: the first one it lists, without the
// dot ("JPEG (*.jpg *.jpeg)" → "jpg"); empty when it lists none ("All files (*)").
QString filterSuffix(const QString &type);

// A number asked for beside the file name in a save dialog: the scale a map is saved at.
struct ScaleChoice {
    QString label;        // e.g. "Scale (%):"
    double percent = 100; // shown first; afterwards what the user chose
    // What the scale gives for the chosen file name (the file's size, or why it cannot be
    // written), shown beside the field while the user types; may be left empty.
    std::function<QString(double percent, const QString &fileName)> describe;
};

// Whether the Yes of a question changes something for good (deletes or replaces it): the box of a
// destructive question has No (or the button that changes nothing) as its default, so that
// Enter never destroys.
enum class Risk { Safe, Destructive };

// One entry of a list message. It may name a station or a map, which the window can show.
struct ListEntry {
    enum Target { Nothing, Station, Map };
    QString text;
    Target target = Nothing;
    int id = -1; // the station's or the map's ID

    bool showable() const { return target != Nothing && id > 0; }
};

// A message with a list: a summary line and the things it is about, shown in one box.
struct ListMessage {
    QString summary;
    QList<ListEntry> entries;
    QString caption;

    // The entries' texts, one a line.
    QString entriesText() const;
};

// A check box below a list of items to tick: one more choice that is none of the items, with a
// note that explains it.
struct ItemsOption {
    QString text;         // of the check box
    QString note;         // shown above it; may be empty
    QString objectName;   // of the check box
    bool checked = false; // shown first; afterwards what the user chose (when not cancelled)
};

// Every message, question and chooser the program shows goes through this interface:
// the widgets layer shows real dialogs, tests and the command line answer from a script.
// The core never opens a dialog itself.
class Prompts {
public:
    virtual ~Prompts() = default;

    // An information box with an OK button.
    virtual void information(const QString &text, const QString &caption = QString()) = 0;
    // A box with an error icon (the caption is given, e.g. "Fehler").
    virtual void error(const QString &text, const QString &caption) = 0;
    // A Yes/No question; true for Yes. Yes is the default button, No for a destructive one.
    virtual bool confirm(const QString &text, const QString &caption = QString(), Risk risk = Risk::Safe) = 0;
    // A question answered with one of the given buttons, for example Save, Discard and Go
    // back. The first button is the default (the last for a destructive question); the last
    // one changes nothing and is also what Escape and the close box answer. Returns the index
    // of the button chosen.
    virtual int choose(const QString &text, const QStringList &buttons, const QString &caption = QString(),
                       Risk risk = Risk::Safe);
    // A message with a list, in one box. Returns the index of the entry the user asked to be
    // shown (only an entry that names a station or a map can be), or -1.
    virtual int showList(const ListMessage &message);
    // Choosers return an empty text / no value when the user cancels.
    virtual QString openFile(const FileRequest &request) = 0;
    virtual QString saveFile(const FileRequest &request) = 0;
    // A save dialog that also asks for a scale; the chosen one is left in `scale.percent`.
    // Without a field for it the scale stays as it was given.
    virtual QString saveFileAtScale(const FileRequest &request, ScaleChoice &scale)
    {
        Q_UNUSED(scale);
        return saveFile(request);
    }
    virtual QString chooseDirectory(const QString &caption, const QString &startDir) = 0;
    virtual std::optional<QColor> chooseColor(const QColor &initial) = 0;
    virtual std::optional<QFont> chooseFont(const QFont &initial) = 0;
    // A list of items to tick, ticked as `checked` to begin with; the ticks as the user left
    // them, or no value when the user cancels. Without a list to show: `checked` as it is.
    // With an `option`, its check box is shown below the list and its choice left in it.
    virtual std::optional<QList<bool>> chooseItems(const QString &caption, const QString &text,
                                                   const QStringList &items, const QList<bool> &checked,
                                                   ItemsOption *option = nullptr);
    // The refusal of a bad key or value in an entry field.
    virtual void beep() {}

    // Shows each message of a result in an information box of its own, in order, then its
    // warnings as one list: how the windows and the command line (through its printing
    // prompts) tell the user what an operation of the core reported. The core itself never
    // calls it.
    void show(const Result &result);
};

// One thing a scripted session was shown or asked.
struct PromptRecord {
    enum Kind {
        Information,
        Error,
        Confirm,
        Choose,
        OpenFile,
        SaveFile,
        ChooseDirectory,
        ChooseColor,
        ChooseFont,
        Beep,
        ChooseItems, // the text, then a line per item: "[x] item" or "[ ] item", then an
                     // option's note and its check box: "{x} text" or "{ } text"
        List,        // the summary, then a line per entry
    };
    Kind kind;
    QString text;
    QString caption;
    QStringList buttons = {}; // of a Choose
    Risk risk = Risk::Safe;   // of a Confirm or a Choose
};

// Answers from a script and records everything it was shown. Used by the tests and by the
// command line, where no one can click a button.
class ScriptedPrompts : public Prompts {
public:
    void information(const QString &text, const QString &caption = QString()) override;
    void error(const QString &text, const QString &caption) override;
    bool confirm(const QString &text, const QString &caption = QString(), Risk risk = Risk::Safe) override;
    int choose(const QString &text, const QStringList &buttons, const QString &caption = QString(),
               Risk risk = Risk::Safe) override;
    // The entry from listAnswers; -1 (none shown) when it is empty.
    int showList(const ListMessage &message) override;
    QString openFile(const FileRequest &request) override;
    // The path from fileAnswers; the chosen type, when asked for, from typeAnswers.
    QString saveFile(const FileRequest &request) override;
    QString saveFileAtScale(const FileRequest &request, ScaleChoice &scale) override;
    QString chooseDirectory(const QString &caption, const QString &startDir) override;
    std::optional<QColor> chooseColor(const QColor &initial) override;
    std::optional<QFont> chooseFont(const QFont &initial) override;
    // The ticks from itemAnswers; an option's choice from optionAnswers (as given when empty).
    std::optional<QList<bool>> chooseItems(const QString &caption, const QString &text, const QStringList &items,
                                           const QList<bool> &checked, ItemsOption *option = nullptr) override;
    void beep() override;

    // Answers are taken in order; when a queue is empty the default answer is used
    // (No for questions, cancel for choosers, the scale as given).
    QList<bool> confirmAnswers;
    bool defaultConfirm = false;
    // Indexes of the buttons chosen; when empty, the last button (the one that changes nothing).
    QList<int> choiceAnswers;
    QStringList fileAnswers;
    QStringList typeAnswers;
    QList<double> scaleAnswers;
    QStringList directoryAnswers;
    QList<QColor> colorAnswers;
    QList<QFont> fontAnswers;
    QList<QList<bool>> itemAnswers;
    QList<bool> optionAnswers;
    QList<int> listAnswers;

    QList<PromptRecord> records;
    // What the save dialog showed beside the scale it was answered with, in order.
    QStringList scaleTexts;
    // The texts of the information, error and list boxes shown, in order.
    QStringList messages() const;
    void clear() { records.clear(); }

protected:
    // Called for every record; the command line prints here.
    virtual void shown(const PromptRecord &) {}

private:
    void record(PromptRecord::Kind kind, const QString &text, const QString &caption);
};

} // namespace corvetta

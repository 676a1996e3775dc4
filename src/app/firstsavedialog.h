#pragma once

#include <QDialog>

namespace corvetta {

// The note shown before the save dialog of a new project: the project must have a file
// before anything can be entered.
class TDlgFirstSave : public QDialog {
    Q_OBJECT
public:
    explicit TDlgFirstSave(QWidget *parent = nullptr);

    static QString remarkText();
};

} // namespace corvetta

#include "windowtour.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// What assistive technology reads for a control: its accessible name, else its caption, else
// the label it is the buddy of.
QString spokenName(QWidget *w)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name).remove(QLatin1Char('&')).trimmed() : QString();
}

bool isControl(QWidget *w)
{
    return qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
           qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QAbstractItemView *>(w) ||
           qobject_cast<QPlainTextEdit *>(w);
}

} // namespace

class TestAccessibleNames : public QObject {
    Q_OBJECT
private slots:
    // Every control a user can reach in a window has a name of words, and no two of them share
    // one: a user who cannot see the window tells them apart by what is read out.
    void controlsAreToldApart()
    {
        static const QRegularExpression words(QStringLiteral("[A-Za-z]{2,}"));
        QStringList problems;
        tourEveryWindow([&](QWidget *window, const QString &state) {
            if (qobject_cast<QMenu *>(window))
                return;
            QMap<QString, QStringList> byName;
            for (QWidget *w : window->findChildren<QWidget *>()) {
                if (!isControl(w) || !w->isVisibleTo(window) || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus)
                    continue;
                // The list inside a drop-down belongs to the drop-down.
                if (qobject_cast<QComboBox *>(w->parentWidget()) || w->inherits("QComboBoxPrivateContainer"))
                    continue;
                const QString name = spokenName(w);
                if (!words.match(name).hasMatch())
                    problems.append(QStringLiteral("%1: %2 has no name (\"%3\")").arg(state, w->objectName(), name));
                else
                    byName[name.toLower()].append(w->objectName());
            }
            for (auto it = byName.cbegin(); it != byName.cend(); ++it)
                if (it.value().size() > 1)
                    problems.append(QStringLiteral("%1: \"%2\" names %3")
                                        .arg(state, it.key(), it.value().join(QStringLiteral(", "))));
        });
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessiblenames.moc"

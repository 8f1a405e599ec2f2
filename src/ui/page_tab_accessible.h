#pragma once

#include <QAccessibleWidget>

#include <utility>

class QAbstractButton;

namespace wexa {

// What a screen reader is told about a row that chooses a page of its window
// (a section of the main window, a section of the settings): a page tab
// named by its title as written ("&" and all), selected while its page is
// the chosen one, whose press does what a click does. Qt's own interface for
// a button says nothing of which page is chosen, and for a checkable one
// offers a toggle, which checks the row without choosing its page.
class PageTabAccessible : public QAccessibleWidget {
public:
    explicit PageTabAccessible(QAbstractButton* row);

    // Makes every row of the class Row answer with Accessible, made from the
    // row; calling it again does nothing.
    template <typename Row, typename Accessible> static void install()
    {
        static bool installed = false;
        if (std::exchange(installed, true))
            return;
        QAccessible::installFactory([](const QString& className, QObject* object) -> QAccessibleInterface* {
            if (className != QLatin1String(Row::staticMetaObject.className()))
                return nullptr;
            auto* row = qobject_cast<Row*>(object);
            return row ? new Accessible(row) : nullptr;
        });
    }

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

protected:
    QAbstractButton* row() const;
    virtual QString title() const = 0;
    virtual bool isChosen() const = 0;
};

} // namespace wexa

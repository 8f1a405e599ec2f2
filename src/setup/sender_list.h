#pragma once

#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QLineEdit;

namespace wexa {

class FlowLayout;
class GhostButton;

// An editable list of senders or domains: its title and hint, one removable
// chip per entry, and an input whose Return or "Add" appends the trimmed,
// lower-cased entry unless it is already listed. Changes stay here until the
// settings save them.
class SenderList : public QWidget {
    Q_OBJECT

public:
    SenderList(const QString& title, const QString& hint, QWidget* parent = nullptr);

    QStringList values() const { return m_values; }
    void setValues(const QStringList& values);
    QLineEdit* input() const { return m_input; }
    GhostButton* addButton() const { return m_add; }
    // The chips' remove buttons, in list order.
    QList<QAbstractButton*> removeButtons() const;

    void add();
    // Removes every entry equal to text.
    void remove(const QString& text);

private:
    void rebuildChips();

    QStringList m_values;
    QWidget* m_chips;
    FlowLayout* m_flow;
    QLineEdit* m_input;
    GhostButton* m_add;
};

} // namespace wexa

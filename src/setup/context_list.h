#pragma once

#include "client/wexa_settings.h"

#include <QWidget>

class QAbstractButton;
class QLineEdit;
class QVBoxLayout;

namespace wexa {

class GhostButton;

// The "My context" rows: one per pair, its label fixed, its value edited in
// place and an x that removes it; then the add row, whose "Add" appends the
// label trimmed of spaces and tabs and the value as typed (Return does
// nothing). Changes stay here until the settings save them.
class ContextList : public QWidget {
    Q_OBJECT

public:
    explicit ContextList(QWidget* parent = nullptr);

    QList<WexaSettings::ContextPair> pairs() const { return m_pairs; }
    void setPairs(const QList<WexaSettings::ContextPair>& pairs);

    QLineEdit* newLabel() const { return m_newLabel; }
    QLineEdit* newValue() const { return m_newValue; }
    GhostButton* addButton() const { return m_add; }
    // The value field and remove button of the row at a position.
    QLineEdit* valueField(int row) const;
    QAbstractButton* removeButton(int row) const;

    void add();
    void removeAt(int row);

private:
    void rebuildRows();

    QList<WexaSettings::ContextPair> m_pairs;
    QWidget* m_rows;
    QVBoxLayout* m_rowsLayout;
    QList<QLineEdit*> m_valueFields;
    QList<QAbstractButton*> m_removeButtons;
    QLineEdit* m_newLabel;
    QLineEdit* m_newValue;
    GhostButton* m_add;
};

} // namespace wexa

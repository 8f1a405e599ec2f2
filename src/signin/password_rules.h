#pragma once

#include <QWidget>

class QLabel;

namespace wexa {

// The live checklist of the password rules: one row per rule, with a tick in
// the "good" colour when the password meets it, a dotted circle in the
// secondary colour when it does not.
class PasswordRules : public QWidget {
    Q_OBJECT

public:
    explicit PasswordRules(QWidget* parent = nullptr);

    void setPassword(const QString& password);
    bool isMet(int rule) const { return m_met.value(rule); }

private:
    struct Row {
        QLabel* glyph;
        QLabel* label;
    };

    void showRow(int index, bool met);

    QList<Row> m_rows;
    QList<bool> m_met;
};

} // namespace wexa

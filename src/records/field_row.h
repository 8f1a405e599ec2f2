#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace wexa {

// One detail of a contact: its label (with a lock when sensitive) and its
// value. A sensitive value shows as bullets with "Show" until revealed; until
// then no widget holds its text.
class FieldRow : public QWidget {
    Q_OBJECT

public:
    FieldRow(const QString& label, const QString& value, bool sensitive, QWidget* parent = nullptr);

    bool isMasked() const { return m_masked; }
    QString shownValue() const; // the bullets while masked
    QWidget* showButton() const { return m_show; } // nullptr unless masked
    void reveal();

private:
    void showValue();

    QString m_value;
    bool m_masked;
    QHBoxLayout* m_valuePart;
    QLabel* m_shown = nullptr;
    QWidget* m_maskRow = nullptr;
    QWidget* m_show = nullptr;
};

} // namespace wexa

#pragma once

#include <QWidget>

class QLineEdit;

namespace wexa {

// A labelled text field of the General section: the caption, then a plain
// field on a dark rounded box. Return does nothing.
class SettingsField : public QWidget {
    Q_OBJECT

public:
    SettingsField(const QString& label, const QString& placeholder, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QString text() const;
    void setText(const QString& text);

private:
    QLineEdit* m_field;
};

} // namespace wexa

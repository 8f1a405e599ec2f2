#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace wexa {

// A labelled line of a draft (To, Subject): an editable plain field, or the
// value as text ("—" when empty) while it cannot be edited. Setting the text
// from the owner emits nothing; edited() and committed() come from the user.
class FieldLine : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 34;

    FieldLine(const QString& label, bool bold, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    QString text() const { return m_text; }
    void setText(const QString& text);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);

    // "(no subject)" for the Subject line, "Name or email…" for any other.
    static QString placeholderFor(const QString& label);

    QLineEdit* field() const { return m_field; }
    // What the read-only line shows.
    QString shownText() const;

Q_SIGNALS:
    void edited(const QString& text);
    // Return pressed in the field.
    void committed();

private:
    QString m_label;
    QString m_text;
    bool m_editable = true;
    QLineEdit* m_field;
    QLabel* m_value;
};

} // namespace wexa

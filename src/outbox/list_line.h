#pragma once

#include <QStringList>
#include <QWidget>

namespace wexa {

class FieldLine;

// A labelled line that edits a list of addresses as comma-separated text
// (Cc, Bcc). It shows what the user typed, or the addresses joined by ", "
// while nothing is typed; Return parses what it shows into the addresses.
class ListLine : public QWidget {
    Q_OBJECT

public:
    ListLine(const QString& label, QWidget* parent = nullptr);

    QStringList values() const { return m_values; }
    // From the owner: emits nothing.
    void setValues(const QStringList& values);
    void setEditable(bool editable);

    // The pieces between commas, trimmed of spaces and tabs, empty ones
    // dropped; duplicates stay.
    static QStringList parse(const QString& text);

    FieldLine* line() const { return m_line; }
    // The text the field shows.
    QString shownText() const;

Q_SIGNALS:
    // The user submitted the field; values() holds the parsed addresses.
    void committed(const QStringList& values);

private:
    void commit();

    FieldLine* m_line;
    QStringList m_values;
    QString m_typed;
};

} // namespace wexa

/*
 * Lets a field line's text be read as a list. The parsed list and the raw typed text are held side
 * by side, and typing changes only the latter until Return parses what is shown and reports the
 * result.
 */
#include "outbox/list_line.h"

#include "core/spaces_and_tabs.h"
#include "outbox/field_line.h"

#include <QVBoxLayout>

namespace wexa {

namespace {

const QString kJoin = QStringLiteral(", ");

} // namespace

ListLine::ListLine(const QString& label, QWidget* parent)
    : QWidget(parent)
    , m_line(new FieldLine(label, false, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_line);
    connect(m_line, &FieldLine::edited, this, [this](const QString& text) { m_typed = text; });
    connect(m_line, &FieldLine::committed, this, &ListLine::commit);
}

QStringList ListLine::parse(const QString& text)
{
    QStringList values;
    // "ann, , bo" gives "ann" and "bo": the lone space survives the split and is dropped after
    // trimming.
    for (const QString& piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString value = trimSpacesAndTabs(piece);
        if (!value.isEmpty())
            values.append(value);
    }
    return values;
}

QString ListLine::shownText() const { return m_typed.isEmpty() ? m_values.join(kJoin) : m_typed; }

void ListLine::setValues(const QStringList& values)
{
    // Typed text stays on show; the new list appears only when nothing is typed.
    m_values = values;
    m_line->setText(shownText());
}

void ListLine::setEditable(bool editable) { m_line->setEditable(editable); }

void ListLine::commit()
{
    m_values = parse(shownText());
    // The field keeps what was typed; with nothing typed it shows the list.
    m_line->setText(shownText());
    Q_EMIT committed(m_values);
}

} // namespace wexa

#pragma once

#include <QStringList>
#include <QWidget>

namespace wexa {

class Chip;

// A centred, wrapping set of chips, one per text, 8 pixels apart; a click on
// a chip reports its text.
class FlowChips : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSpacing = 8;

    explicit FlowChips(const QStringList& items, QWidget* parent = nullptr);

    QStringList items() const { return m_items; }
    Chip* chip(const QString& text) const;

Q_SIGNALS:
    void chosen(const QString& text);

private:
    QStringList m_items;
    QList<Chip*> m_chips;
};

} // namespace wexa

#pragma once

#include "client/turn.h"

#include <QList>
#include <QWidget>

namespace wexa {

class SelectableText;

// One turn of the dock's conversation: the user's as a gold bubble at the
// right edge (keeping 40 pixels clear on its left), any other as text over the
// whole width (in the failure colour when it failed) with a gold line per link.
class DockTurn : public QWidget {
    Q_OBJECT

public:
    explicit DockTurn(const Turn& turn, QWidget* parent = nullptr);

    const Turn& turn() const { return m_turn; }
    bool isUser() const { return m_turn.role == QLatin1String("user"); }
    SelectableText* textView() const { return m_text; }
    QList<QWidget*> linkRows() const { return m_links; }

private:
    Turn m_turn;
    SelectableText* m_text;
    QList<QWidget*> m_links;
};

} // namespace wexa

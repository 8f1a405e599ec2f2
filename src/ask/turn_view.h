#pragma once

#include "client/turn.h"

#include <QList>
#include <QWidget>

namespace wexa {

class LinkCard;
class SelectableText;

// One turn of the Ask section. The user's turn is a gold bubble at the right
// edge that keeps 60 pixels clear on its left; any other turn is the
// assistant's: its text over the whole width (in the failure colour when it
// failed), then a card per link and per file. Its height for a width is
// known without making it (heightFor), and estimated quickly from a turn's
// line widths (estimateHeight) for rows not yet made.
class TurnView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kUserInset = 60;
    static constexpr int kCardGap = 10;

    explicit TurnView(const Turn& turn, QWidget* parent = nullptr);

    const Turn& turn() const { return m_turn; }
    bool isUser() const;
    SelectableText* textView() const { return m_text; }
    const QList<LinkCard*>& cards() const { return m_cards; }
    // The bubble's area (user turns), in the view's coordinates.
    QRect bubble() const;

    static bool isUser(const Turn& turn);
    static int heightFor(const Turn& turn, int width);
    // The unwrapped width of each line of the turn's text, for estimateHeight.
    static QList<qreal> lineWidths(const Turn& turn);
    static int estimateHeight(const Turn& turn, const QList<qreal>& lineWidths, int width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return heightFor(m_turn, width); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static int bubbleWidth(const Turn& turn, int width);

    Turn m_turn;
    SelectableText* m_text;
    QList<LinkCard*> m_cards;
};

} // namespace wexa

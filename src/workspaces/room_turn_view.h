#pragma once

#include "client/turn.h"

#include <QWidget>

namespace wexa {

class SelectableText;

// One turn of the room's conversation. The user's turn is a gold bubble at
// the trailing edge with at least 40 pixels clear before it; any other role
// is the assistant's: the "w" avatar, then the text ("…" while there is
// none). Its height for a width is known without making it.
class RoomTurnView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kUserInset = 40;
    static constexpr int kAvatar = 22;

    explicit RoomTurnView(const Turn& turn, QWidget* parent = nullptr);

    const Turn& turn() const { return m_turn; }
    // Takes a changed text (the same turn) in place; a change of role makes
    // the text view anew in the role's style.
    void setTurn(const Turn& turn);
    bool isUser() const { return isUser(m_turn); }
    // The text as shown.
    QString shownText() const;
    SelectableText* textView() const { return m_text; }

    static bool isUser(const Turn& turn);
    static int heightFor(const Turn& turn, int width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return heightFor(m_turn, width); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    Turn m_turn;
    SelectableText* m_text;
};

} // namespace wexa

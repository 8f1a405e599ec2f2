#pragma once

#include "client/turn.h"
#include "ui/turn_look.h"

#include <QHash>
#include <QList>
#include <QWidget>

namespace wexa {

class SelectableText;

// One turn of a conversation, drawn as its TurnLook says. The user's turn
// ("user" exactly) is a gold bubble at the trailing edge, as wide as its text
// needs and keeping the look's inset clear before it. Any other turn is the
// answer: its text (in the failure colour when the turn failed) after the
// look's avatar, then a view per link and file the look shows.
//
// A streamed answer changes its text many times a second: the text is laid
// out to measure it once per width and text, and the text view (with the
// user's selection in it) stays.
class TurnView : public QWidget {
    Q_OBJECT

public:
    TurnView(const Turn& turn, const TurnLook& look, QWidget* parent = nullptr);

    const Turn& turn() const { return m_turn; }
    // Takes a changed turn in place. Another role makes the text view anew,
    // in the role's style and name.
    void setTurn(const Turn& turn);
    bool isUser() const { return isUser(m_turn); }
    static bool isUser(const Turn& turn);
    // The text as shown.
    QString shownText() const { return shownText(m_turn, m_look); }
    SelectableText* textView() const { return m_text; }
    // The views of the answer's links, then of its files, in order.
    const QList<QWidget*>& linkViews() const { return m_links; }
    // The bubble's area (user turns), in the view's coordinates.
    QRect bubble() const;

    // The unwrapped width of each line of the turn's text, for estimateHeight.
    static QList<qreal> lineWidths(const Turn& turn, const TurnLook& look);
    // A quick guess of the height, for a row not made yet. linkHeight is the
    // height a link view is counted with.
    static int estimateHeight(
        const Turn& turn, const TurnLook& look, const QList<qreal>& lineWidths, int width, int linkHeight);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static QString shownText(const Turn& turn, const TurnLook& look);
    void makeText();
    void makeLinks();
    int bubbleWidth(int width) const;
    int answerLeft() const;
    int answerWidth(int width) const;
    // The text's height wrapped to width, measured once per width and text.
    int textHeight(int width) const;
    int linksHeight() const;
    void place();

    Turn m_turn;
    TurnLook m_look;
    SelectableText* m_text = nullptr;
    QList<QWidget*> m_links;
    mutable QHash<int, int> m_textHeights;
};

} // namespace wexa

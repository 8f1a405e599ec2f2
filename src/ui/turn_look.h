#pragma once

#include <QFont>
#include <QString>

#include <functional>

class QWidget;

namespace wexa {

// What a TurnView draws differently in each conversation that shows turns:
// the user's bubble, the answer's text and what comes with an answer.
struct TurnLook {
    // A view of one link under an answer, opening path when clicked.
    using LinkFactory = std::function<QWidget*(const QString& title, const QString& path, QWidget* parent)>;

    // The user's turn: a gold bubble at the trailing edge.
    QFont userFont;
    int userInset = 0; // kept clear before the bubble
    int bubblePadX = 0;
    int bubblePadY = 0;
    // Pixels the bubble's text gets beyond its natural width.
    int bubbleSlack = 0;
    qreal bubbleRadius = 0;
    qreal bubbleOpacity = 0; // of the gold fill

    // Any other role: the answer's text over the width left of it.
    QFont answerFont;
    qreal answerLineSpacing = 0;
    // Shown while an answer has no text yet.
    QString emptyAnswer;
    // The "w" mark in a circle before the answer (0 draws none), and the
    // space between it and the text.
    int avatar = 0;
    int avatarGap = 0;

    // The texts' accessible names; empty: the text names itself.
    QString userName;
    QString answerName;

    // A view per link of an answer (none without a factory), and per file
    // when showsFiles, in a column under the text at most as wide as each
    // view's size hint, linkGap apart.
    LinkFactory makeLink;
    bool showsFiles = false;
    int linkGap = 0;
};

} // namespace wexa

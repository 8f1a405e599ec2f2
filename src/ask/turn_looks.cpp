#include "ask/turn_looks.h"

#include "ask/link_card.h"
#include "ask/link_row.h"
#include "ui/wexa_mac_theme.h"

namespace wexa {

TurnLook askTurnLook()
{
    TurnLook look;
    look.userFont = WexaMacTheme::font(13);
    look.userInset = 60;
    look.bubblePadX = 14;
    look.bubblePadY = 10;
    look.bubbleSlack = 1;
    look.bubbleRadius = 12;
    look.bubbleOpacity = 0.14;
    look.answerFont = WexaMacTheme::font(13.5);
    look.answerLineSpacing = 3;
    look.makeLink = [](const QString& title, const QString& path, QWidget* parent) {
        return new LinkCard(title, path, parent);
    };
    look.showsFiles = true;
    look.linkGap = 10;
    return look;
}

TurnLook dockTurnLook()
{
    TurnLook look;
    look.userFont = WexaMacTheme::font(12.5);
    look.userInset = 40;
    look.bubblePadX = 11;
    look.bubblePadY = 8;
    look.bubbleRadius = 11;
    look.bubbleOpacity = 0.15;
    look.answerFont = WexaMacTheme::font(12.5);
    look.answerLineSpacing = 2.5;
    look.makeLink = [](const QString& title, const QString& path, QWidget* parent) {
        return new LinkRow(title, path, 11, 6, parent);
    };
    look.linkGap = 8;
    return look;
}

} // namespace wexa

/*
 * Fills in the measures, fonts and link factory for two ways of showing turns. The factory makes a
 * widget for a link and connects its click before handing it over, so the caller only has to place
 * it. Fields not set here keep TurnLook's own defaults.
 */
#include "ask/turn_looks.h"

#include "ask/link_address.h"
#include "ask/link_card.h"
#include "ask/link_row.h"
#include "ui/wexa_mac_theme.h"

namespace wexa {

TurnLook askTurnLook(UrlOpener& opener)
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
    // The factory holds opener by reference, so opener must outlive the look and the widgets made
    // from it. The widget belongs to the parent passed in.
    look.makeLink = [&opener](const QString& title, const QString& path, QWidget* parent) {
        auto* card = new LinkCard(title, path, parent);
        LinkAddress::openOnClick(*card, path, opener);
        return card;
    };
    look.showsFiles = true;
    look.linkGap = 10;
    return look;
}

TurnLook dockTurnLook(UrlOpener& opener)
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
    look.makeLink = [&opener](const QString& title, const QString& path, QWidget* parent) {
        // An icon of 11 with 6 between it and the title.
        auto* row = new LinkRow(title, path, 11, 6, parent);
        LinkAddress::openOnClick(*row, path, opener);
        return row;
    };
    look.linkGap = 8;
    return look;
}

} // namespace wexa

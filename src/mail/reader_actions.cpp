/*
 * Builds a fixed tree of widgets in one pass and hands its parts out as public pointers. Local
 * helpers give the buttons and line edits a shared look and reuse their visible text as the
 * accessible name. The constructor then stacks the rows in one column, so the order of the
 * addWidget and addLayout calls is the order on screen. Each widget is created with a Qt parent,
 * which deletes it along with this one. The constructor connects no signals and hides nothing, so
 * the owner must set the starting state.
 */
#include "mail/reader_actions.h"

#include "mail/busy_door.h"
#include "ui/ghost_button.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace wexa {

namespace {

GhostButton* ghost(const QString& title, QWidget* parent)
{
    auto* button = new GhostButton(title, parent);
    // Tab reaches the button but a click does not focus it, so the caret stays in the field being
    // typed in.
    button->setFocusPolicy(Qt::TabFocus);
    button->setAccessibleName(title);
    return button;
}

// Returns bare declarations without a selector. The arguments take horizontal padding first while
// the style sheet wants vertical first, so the two are swapped below: fieldStyle(8, 11, 0) gives
// "border-radius: 8px; padding: 0px 11px".
QString fieldStyle(int radius, int paddingX, int paddingY)
{
    return QStringLiteral("background: rgba(0, 0, 0, 56); border: 1px solid %1; border-radius: %2px; "
                          "padding: %3px %4px; color: %5;")
        .arg(WexaMacTheme::border().name(QColor::HexArgb))
        .arg(radius)
        .arg(paddingY)
        .arg(paddingX)
        .arg(WexaMacTheme::ivory().name());
}

QLineEdit* field(const QString& placeholder, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(placeholder);
    edit->setAccessibleName(placeholder);
    edit->setFont(WexaMacTheme::font(12.5));
    return edit;
}

} // namespace

ReaderActions::ReaderActions(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 14, 18, 14);
    column->setSpacing(10);

    actRow = new QWidget(this);
    auto* act = new QHBoxLayout(actRow);
    act->setContentsMargins(0, 0, 0, 0);
    act->setSpacing(9);
    instruction = field(QStringLiteral("What should Wexa do with this?"), actRow);
    instruction->setFrame(false);
    instruction->setStyleSheet(
        QStringLiteral("background: transparent; color: %1;").arg(WexaMacTheme::ivory().name()));
    doIt = new BusyDoor(QStringLiteral("Do it"), 84, 12.5, actRow);
    // Stretch 1 gives the field all the spare width, and the button keeps its own size.
    act->addWidget(instruction, 1);
    act->addWidget(doIt);
    column->addWidget(actRow);

    kindPanel = new QWidget(this);
    auto* kind = new QVBoxLayout(kindPanel);
    kind->setContentsMargins(0, 0, 0, 2);
    kind->setSpacing(8);
    // Starts empty; whoever opens the panel must fill in the question.
    kindPrompt = themeLabel(QString(), WexaMacTheme::font(12), WexaMacTheme::secondary(), kindPanel);
    kindPrompt->setWordWrap(true);
    kind->addWidget(kindPrompt);
    // Made without a parent: addLayout below hands it to the panel's layout, which then owns it.
    auto* kindRow = new QHBoxLayout;
    kindRow->setSpacing(9);
    kindPhrase = field(QStringLiteral("a phrase from the subject"), kindPanel);
    kindPhrase->setFixedHeight(32);
    kindPhrase->setStyleSheet(fieldStyle(8, 11, 0));
    muteThese = ghost(QStringLiteral("Mute these"), kindPanel);
    cancelKind = ghost(QStringLiteral("Cancel"), kindPanel);
    kindRow->addWidget(kindPhrase, 1);
    kindRow->addWidget(muteThese);
    kindRow->addWidget(cancelKind);
    kind->addLayout(kindRow);
    QColor note = WexaMacTheme::secondary();
    note.setAlphaF(0.8);
    auto* noteLabel = themeLabel(
        QStringLiteral("They're still read and still searchable \u2014 they just won't interrupt you."),
        WexaMacTheme::font(11), note, kindPanel);
    noteLabel->setWordWrap(true);
    kind->addWidget(noteLabel);
    column->addWidget(kindPanel);

    replyPanel = new QWidget(this);
    auto* replyColumn = new QVBoxLayout(replyPanel);
    replyColumn->setContentsMargins(0, 0, 0, 0);
    replyColumn->setSpacing(8);
    reply = new QPlainTextEdit(replyPanel);
    reply->setFont(WexaMacTheme::font(12.5));
    reply->setAccessibleName(QStringLiteral("Your reply, in your words"));
    // The editor can grow between 84 and 180 pixels; longer replies scroll inside it.
    reply->setMinimumHeight(84);
    reply->setMaximumHeight(180);
    // Tab would otherwise insert a tab character and keep keyboard users from reaching Cancel and
    // Send.
    reply->setTabChangesFocus(true);
    // The selector confines the border, padding and background to the editor. Bare declarations
    // would also reach its child widgets, including the placeholder label made next.
    reply->setStyleSheet(QStringLiteral("QPlainTextEdit { %1 }").arg(fieldStyle(9, 8, 6)));
    replyPlaceholder = themeLabel(QStringLiteral("Your reply, in your words"), WexaMacTheme::font(12.5),
        WexaMacTheme::secondary(), reply);
    // Clicks on the label pass through to the editor beneath, so they still place the caret.
    replyPlaceholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The label is in no layout, so it is placed by hand. The offset does not follow the editor's
    // padding; change the two together.
    replyPlaceholder->move(13, 12);
    replyColumn->addWidget(reply);
    auto* replyRow = new QHBoxLayout;
    replyRow->setSpacing(9);
    QColor hint = WexaMacTheme::secondary();
    hint.setAlphaF(0.75);
    // This is only wording: no key is handled in this class, so the hint and the shortcut must be
    // changed together.
    replyRow->addWidget(
        themeLabel(QStringLiteral("Ctrl+Enter to send"), WexaMacTheme::font(10.5), hint, replyPanel));
    replyRow->addStretch();
    cancelReply = ghost(QStringLiteral("Cancel"), replyPanel);
    send = new BusyDoor(QStringLiteral("Send"), 84, 12.5, replyPanel);
    replyRow->addWidget(cancelReply);
    replyRow->addWidget(send);
    replyColumn->addLayout(replyRow);
    column->addWidget(replyPanel);

    // The desktop's font is wider than the design's: the muting controls
    // take a second row so that nothing is cut short in 720 pixels.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    const QString actText = QStringLiteral("\u2726 Act on this\u2026");
    // The label's measured width plus 36 pixels, but at least 132: a text of 90 pixels gives 132,
    // one of 110 gives 146. The font measured here has to match the one the button draws with, or
    // the text may not fit.
    const int actWidth = std::max(
        132, QFontMetrics(WexaMacTheme::font(12.5, QFont::DemiBold)).horizontalAdvance(actText) + 36);
    actOnThis = new BusyDoor(actText, actWidth, 12.5, this);
    openOriginal = ghost(QStringLiteral("Open original in Gmail \u2197"), this);
    dismiss = ghost(QStringLiteral("Dismiss"), this);
    quickReply = ghost(QStringLiteral("\u21a9 Quick reply"), this);
    buttons->addWidget(actOnThis);
    buttons->addWidget(openOriginal);
    buttons->addWidget(dismiss);
    buttons->addStretch();
    buttons->addWidget(quickReply);
    column->addLayout(buttons);

    auto* muting = new QHBoxLayout;
    muting->setSpacing(8);
    muteKind = ghost(QStringLiteral("Mute this kind"), this);
    muteSender = ghost(QStringLiteral("Mute sender"), this);
    muteQuestion = themeLabel(QString(), WexaMacTheme::font(12), WexaMacTheme::secondary(), this);
    yesMute = ghost(QStringLiteral("Yes, mute"), this);
    cancelMute = ghost(QStringLiteral("Cancel"), this);
    // The list's type is spelled out because the controls have different pointer types. A hidden
    // widget takes no room in a box layout, so the row closes up around whichever of the five are
    // shown.
    for (QWidget* control :
        std::initializer_list<QWidget*> { muteKind, muteSender, muteQuestion, yesMute, cancelMute })
        muting->addWidget(control);
    muting->addStretch();
    column->addLayout(muting);
}

} // namespace wexa

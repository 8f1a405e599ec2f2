/*
 * Lays out a conversation: a lazily built list of turns with an invitation over the same area, two
 * lines for messages, and a composer. The turns live in m_turns, a model keyed by turn id, and the
 * list asks this class through callbacks to make, update and estimate its rows. What the user
 * types is not sent here: sendRequested() tells the owner, who reads the field and calls append(),
 * setLastText() and setStreaming() in return. Whether sending is open depends on the streaming
 * flag, the held flag and the field, and refresh() brings the three together.
 */
#include "workspaces/room_conversation.h"

#include "ui/divider_line.h"
#include "ui/dock_room.h"
#include "ui/door.h"
#include "ui/gold_spinner.h"
#include "ui/lazy_row_list.h"
#include "ui/theme_icon.h"
#include "ui/theme_label.h"
#include "ui/turn_view.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace wexa {

RoomConversation::RoomConversation(QWidget* parent)
    : QWidget(parent)
    , m_look(turnLook())
    , m_turns([](const Turn& turn) { return turn.id.toString(QUuid::WithoutBraces); })
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* stack = new QWidget(this);
    auto* pages = new QStackedLayout(stack);
    // Both pages stay visible at once, so the invitation can come and go without the list being
    // switched away.
    pages->setStackingMode(QStackedLayout::StackAll);
    m_list = new LazyRowList(stack);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->viewport()->setAutoFillBackground(false);
    // The composer, not the turns, lies along the bottom edge.
    m_list->setColumn({ QWIDGETSIZE_MAX, 18, 18, 16, true, 0 });
    // The three callbacks are set before the model, so they are in place when the list first needs
    // a row. They capture this, and read the turn from the model by row at each call.
    m_list->setRowFactory(
        [this](int row, QWidget* parent) { return new TurnView(m_turns.record(row), m_look, parent); });
    m_list->setRowUpdater([this](QWidget* widget, int row) {
        // The cast holds because the row factory makes nothing but TurnView; another kind of row
        // would have to change it here and in turnView().
        static_cast<TurnView*>(widget)->setTurn(m_turns.record(row));
        return true;
    });
    m_list->setHeightEstimate([this](int row, int width) { return estimateHeight(row, width); });
    m_list->setModel(&m_turns);
    auto* invitationPage = new QWidget(stack);
    auto* invitationLayout = new QVBoxLayout(invitationPage);
    invitationLayout->setContentsMargins(18, 18, 18, 18);
    m_invitation
        = themeLabel(QStringLiteral("Start talking. Wexa listens, asks, and writes the document beside you."),
            WexaMacTheme::font(12.5), WexaMacTheme::secondary(), invitationPage);
    m_invitation->setWordWrap(true);
    invitationLayout->addWidget(m_invitation);
    invitationLayout->addStretch(1);
    // The page covers the list's whole area, so it must let mouse events pass.
    invitationPage->setAttribute(Qt::WA_TransparentForMouseEvents);
    pages->addWidget(m_list);
    pages->addWidget(invitationPage);
    column->addWidget(stack, 1);

    m_notice = themeLabel(QString(), WexaMacTheme::font(12), WexaMacTheme::bad(), this);
    m_notice->setWordWrap(true);
    m_notice->setContentsMargins(18, 4, 18, 8);
    m_notice->hide();
    column->addWidget(m_notice);
    column->addWidget(dividerLine(this));
    m_held = themeLabel(QString(), WexaMacTheme::font(11.5), WexaMacTheme::secondary(), this);
    m_held->setWordWrap(true);
    m_held->setContentsMargins(14, 8, 14, 0);
    m_held->hide();
    column->addWidget(m_held);

    // Kept as a member because setKeepsClearOfDock() changes its right margin later.
    auto* composer = m_composer = new QHBoxLayout;
    composer->setContentsMargins(14, 12, 14, 12);
    composer->setSpacing(9);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("roomComposer"));
    m_field->setPlaceholderText(QStringLiteral("Think out loud…"));
    m_field->setAccessibleName(QStringLiteral("Message to Wexa"));
    m_field->setFont(WexaMacTheme::font(12.5));
    m_field->setFrame(false);
    m_field->setStyleSheet(QStringLiteral("QLineEdit#roomComposer { color: %1; background: transparent; }")
                               .arg(WexaMacTheme::ivory().name()));
    composer->addWidget(m_field, 1);
    m_send = new Door(Door::Look::Gold, QStringLiteral("Send"), this);
    m_send->setAccessibleName(QStringLiteral("Send"));
    m_send->setFixedSize(52, 34);
    auto* content = new QWidget;
    auto* contentLayout = new QHBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    // Spinner and arrow share the button's content; refresh() shows one of them at a time.
    m_spinner = new GoldSpinner(13, 2, true, content);
    m_arrow = new QLabel(content);
    // Drawn once, for the pixel ratio the widget has while it is being built.
    m_arrow->setPixmap(
        ThemeIcon::pixmap(QStringLiteral("arrow-up"), 12, WexaMacTheme::obsidian(), devicePixelRatioF()));
    contentLayout->addWidget(m_spinner);
    contentLayout->addWidget(m_arrow);
    m_send->setContent(content);
    composer->addWidget(m_send);
    column->addLayout(composer);

    // Return sends the signal whatever the state of the button, even with an empty field or while
    // streaming or held. The receiver must therefore check for itself whether a message may go.
    connect(m_field, &QLineEdit::returnPressed, this, &RoomConversation::sendRequested);
    connect(m_send, &QAbstractButton::clicked, this, &RoomConversation::sendRequested);
    // textChanged also comes when code sets or clears the field, so the button follows a cleared
    // draft without a further call.
    connect(m_field, &QLineEdit::textChanged, this, &RoomConversation::refresh);
    // The model sends these signals after its rows have changed, so isEmpty() already gives the
    // new state.
    connect(&m_turns, &QAbstractItemModel::rowsInserted, this,
        [this, invitationPage] { invitationPage->setVisible(m_turns.isEmpty()); });
    connect(&m_turns, &QAbstractItemModel::rowsRemoved, this,
        [this, invitationPage] { invitationPage->setVisible(m_turns.isEmpty()); });
    // Gives the button its first state: disabled, with the arrow showing, as the field is empty.
    refresh();
}

// C++ destroys members such as m_turns before the QWidget base deletes the child widgets, so
// without this step the list would outlive its model.
RoomConversation::~RoomConversation()
{
    // The rows refer to the model: they go first.
    m_list->setModel(nullptr);
}

TurnLook RoomConversation::turnLook()
{
    TurnLook look;
    look.userFont = WexaMacTheme::font(12.5);
    look.userInset = 40;
    look.bubblePadX = 12;
    look.bubblePadY = 9;
    look.bubbleSlack = 1;
    look.bubbleRadius = 11;
    look.bubbleOpacity = 0.14;
    look.answerFont = WexaMacTheme::font(12.5);
    look.answerLineSpacing = 3;
    look.emptyAnswer = QStringLiteral("…");
    look.avatar = 22;
    look.avatarGap = 9;
    look.userName = QStringLiteral("You");
    look.answerName = QStringLiteral("Wexa");
    return look;
}

TurnView* RoomConversation::turnView(int row) const
{
    return static_cast<TurnView*>(m_list->rowWidgetAt(row));
}

// Measuring a turn's lines is done once and kept by id; the widths are unwrapped, so the same
// entry serves every column width. Only the last step depends on width, which keeps a new estimate
// after a resize cheap. The cache is mutable so that this const method can fill it.
int RoomConversation::estimateHeight(int row, int width) const
{
    const Turn& turn = m_turns.record(row);
    const QString id = m_turns.idAt(row);
    auto widths = m_lineWidths.find(id);
    if (widths == m_lineWidths.end())
        widths = m_lineWidths.insert(id, TurnView::lineWidths(turn, m_look));
    return TurnView::estimateHeight(turn, m_look, *widths, width, 0);
}

void RoomConversation::setTurns(const QList<Turn>& turns)
{
    // Cleared before the model changes: a turn may come back under the same id with another text,
    // and an estimate asked for during the replacement must not find the old widths.
    m_lineWidths.clear();
    m_turns.replace(turns);
    m_list->scrollToEnd();
}

void RoomConversation::append(const Turn& turn)
{
    m_turns.append(turn);
    m_list->scrollToEnd();
}

void RoomConversation::setLastText(const QString& text)
{
    // Without turns there is no last row to look up, and the text is dropped.
    if (m_turns.isEmpty())
        return;
    const QString last = m_turns.idAt(m_turns.count() - 1);
    // Dropped before the update, so that an estimate made in answer to it measures the new text.
    m_lineWidths.remove(last);
    m_turns.update(last, [&text](Turn& turn) { turn.text = text; });
}

void RoomConversation::setStreaming(bool streaming)
{
    m_streaming = streaming;
    refresh();
}

// Has no part in whether a message may go, so unlike setHeld() it does not call refresh().
void RoomConversation::setNotice(const QString& text)
{
    m_notice->setText(text);
    m_notice->setVisible(!text.isEmpty());
}

void RoomConversation::setHeld(const QString& reason)
{
    // Kept as a flag of its own instead of asking the label: isVisible() is false for a label
    // whose window is not shown, whatever its reason. It must be set before refresh() reads it.
    m_isHeld = !reason.isEmpty();
    m_held->setText(reason);
    m_held->setVisible(m_isHeld);
    refresh();
}

void RoomConversation::setKeepsClearOfDock(bool keeps)
{
    QMargins margins = m_composer->contentsMargins();
    // Only the right margin changes. The 14 repeats the value set in the constructor, so the two
    // must stay equal for the composer to return to its first layout.
    margins.setRight(keeps ? DockRoom::kWidth : 14);
    m_composer->setContentsMargins(margins);
}

// The single place that derives the button from the state, so every change to m_streaming,
// m_isHeld or the field must be followed by a call. A field of two spaces trims to nothing and
// keeps the button disabled.
void RoomConversation::refresh()
{
    // The rule by which the room sends: the message trimmed of white space.
    m_send->setEnabled(!m_streaming && !m_isHeld && !m_field->text().trimmed().isEmpty());
    m_spinner->setVisible(m_streaming);
    m_arrow->setVisible(!m_streaming);
}

} // namespace wexa

/*
 * Holds one draft and shows it, together with the owner's state flags, in widgets that are mostly
 * built once and then hidden or shown. A user's edit of a line or the body goes through edit(),
 * the owner's copy through setDraft(); both store the draft first and then call refresh(), which
 * brings the parts in line with it. Since refresh() also runs while the user types, it compares
 * before it replaces the body, the marks or the spinner. Saves, sends and attachments leave as
 * signals, and m_pendingSave exists just as long as a delayed save is waiting.
 */
#include "outbox/draft_card.h"

#include "core/clock.h"
#include "core/file_chooser.h"
#include "outbox/attachment_mark.h"
#include "outbox/card_outline.h"
#include "outbox/draft_header.h"
#include "outbox/draft_texts.h"
#include "outbox/field_line.h"
#include "outbox/list_line.h"
#include "ui/card_look.h"
#include "ui/divider_line.h"
#include "ui/door.h"
#include "ui/flow_row.h"
#include "ui/ghost_button.h"
#include "ui/gold_spinner.h"
#include "ui/selectable_text.h"
#include "ui/theme_icon.h"
#include "ui/theme_label.h"
#include "ui/verbatim_text.h"
#include "ui/wexa_mac_theme.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace wexa {

namespace {

constexpr qreal kRadius = 14;
constexpr int kBodyMin = 150;
constexpr int kBodyMax = 340;
const QString kSent = QStringLiteral("sent");

QLabel* iconLabel(const QString& icon, int side, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(ThemeIcon::pixmap(icon, side, color, parent->devicePixelRatioF()));
    label->setFixedSize(side, side);
    return label;
}

// Focus comes by Tab alone, so a click on one of these buttons does not take the focus from the
// field being edited.
GhostButton* ghost(const QString& title, QWidget* parent)
{
    auto* button = new GhostButton(title, parent);
    button->setFocusPolicy(Qt::TabFocus);
    button->setAccessibleName(title);
    return button;
}

} // namespace

DraftCard::DraftCard(FileChooser& chooser, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_chooser(chooser)
    , m_clock(clock)
    , m_header(new DraftHeader(this))
{
    setAttribute(Qt::WA_Hover);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    connect(m_header, &QAbstractButton::clicked, this, &DraftCard::toggleRequested);
    buildDetail();
    column->addWidget(m_detail);
    // Made after the header and detail so that it starts on top of them. refresh() comes last
    // because it reaches into the parts buildDetail() makes.
    m_outline = new CardOutline(kRadius, this);
    refresh();
}

// The signal goes out before any member is destroyed, so a slot connected directly can still read
// draft().
DraftCard::~DraftCard()
{
    // A card that goes (far out of view, say) with an edit still to save
    // asks for the save at once.
    if (cancelPendingSave())
        Q_EMIT saveFieldsRequested();
}

void DraftCard::buildDetail()
{
    m_detail = new QWidget(this);
    auto* column = new QVBoxLayout(m_detail);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(dividerLine(m_detail));

    m_to = new FieldLine(QStringLiteral("To"), false, m_detail);
    m_cc = new ListLine(QStringLiteral("Cc"), m_detail);
    m_bcc = new ListLine(QStringLiteral("Bcc"), m_detail);
    m_subject = new FieldLine(QStringLiteral("Subject"), true, m_detail);
    for (QWidget* line : { static_cast<QWidget*>(m_to), static_cast<QWidget*>(m_cc),
             static_cast<QWidget*>(m_bcc), static_cast<QWidget*>(m_subject) })
        column->addWidget(line);
    // Typing in the To or Subject line changes the draft at once but asks for no save; that waits
    // for the committed signal below.
    connect(m_to, &FieldLine::edited, this,
        [this](const QString& text) { edit([&](WexaDraft& d) { d.to = text; }); });
    connect(m_subject, &FieldLine::edited, this,
        [this](const QString& text) { edit([&](WexaDraft& d) { d.subject = text; }); });
    connect(m_to, &FieldLine::committed, this, &DraftCard::saveFieldsRequested);
    connect(m_subject, &FieldLine::committed, this, &DraftCard::saveFieldsRequested);
    // The draft takes the new list before the save is asked for, so an owner that reads draft() in
    // its slot finds the new addresses.
    connect(m_cc, &ListLine::committed, this, [this](const QStringList& values) {
        edit([&](WexaDraft& d) { d.cc = values; });
        Q_EMIT saveFieldsRequested();
    });
    connect(m_bcc, &ListLine::committed, this, [this](const QStringList& values) {
        edit([&](WexaDraft& d) { d.bcc = values; });
        Q_EMIT saveFieldsRequested();
    });
    column->addWidget(dividerLine(m_detail));

    auto* bodyBox = new QWidget(m_detail);
    m_bodySlot = new QVBoxLayout(bodyBox);
    m_bodySlot->setContentsMargins(0, 0, 0, 0);
    m_bodySlot->setSpacing(0);
    m_body = new QPlainTextEdit(bodyBox);
    m_body->setFont(WexaMacTheme::font(12.5));
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setAccessibleName(QStringLiteral("Reply"));
    m_body->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: transparent; color: %1; padding: 8px 10px; }")
            .arg(WexaMacTheme::ivory().name()));
    m_body->setMinimumHeight(kBodyMin);
    m_body->setMaximumHeight(kBodyMax);
    m_bodySlot->addWidget(m_body);
    m_bodyText = new VerbatimText(m_body);
    // The height is fitted even when refresh() fills the editor, as the new text may need another
    // height. For a real edit the draft takes exactly the text the editor shows, so the refresh()
    // inside edit() finds them equal and does not refill the editor under the cursor.
    connect(m_body, &QPlainTextEdit::textChanged, this, [this] {
        fitBody();
        // Filling the editor from the draft is not an edit.
        if (m_fillingBody)
            return;
        const QString text = m_bodyText->text();
        edit([&](WexaDraft& d) { d.body = text; });
        saveSoon();
    });
    column->addWidget(bodyBox);

    m_marksBox = new QWidget(m_detail);
    m_marksRow = new FlowRow(8, m_marksBox);
    m_marksRow->setContentsMargins(14, 0, 14, 12);
    column->addWidget(m_marksBox);

    m_reviseRow = new QWidget(m_detail);
    auto* reviseLayout = new QHBoxLayout(m_reviseRow);
    reviseLayout->setContentsMargins(14, 0, 14, 12);
    reviseLayout->setSpacing(8);
    m_instruction = new QLineEdit(m_reviseRow);
    m_instruction->setFont(WexaMacTheme::font(12));
    m_instruction->setFrame(false);
    m_instruction->setPlaceholderText(
        QStringLiteral("What should I change? e.g. warmer, and mention the links come Monday"));
    m_instruction->setAccessibleName(QStringLiteral("What should I change?"));
    m_instruction->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }")
            .arg(WexaMacTheme::ivory().name()));
    m_rewrite = ghost(QStringLiteral("Rewrite"), m_reviseRow);
    reviseLayout->addWidget(m_instruction, 1);
    reviseLayout->addWidget(m_rewrite);
    // textEdited fires for the user's typing only, so text put in by setInstruction() is not
    // reported back to the owner.
    connect(m_instruction, &QLineEdit::textEdited, this, &DraftCard::instructionEdited);
    connect(m_instruction, &QLineEdit::returnPressed, this, &DraftCard::submitRevisionRequested);
    connect(m_rewrite, &QAbstractButton::clicked, this, &DraftCard::submitRevisionRequested);
    column->addWidget(m_reviseRow);

    m_actionDivider = dividerLine(m_detail);
    column->addWidget(m_actionDivider);
    m_actionRow = new QWidget(m_detail);
    auto* actions = new QHBoxLayout(m_actionRow);
    actions->setContentsMargins(12, 12, 12, 12);
    actions->setSpacing(10);
    m_ccBcc = ghost(QStringLiteral("Cc / Bcc"), m_actionRow);
    // Nothing in the card clears this flag again, so the two lines stay in view even when both
    // lists are empty.
    connect(m_ccBcc, &QAbstractButton::clicked, this, [this] {
        m_showCcBcc = true;
        refresh();
    });
    m_attach = ghost(QStringLiteral("Attach"), m_actionRow);
    connect(m_attach, &QAbstractButton::clicked, this, &DraftCard::attach);
    // Stands beside the Attach button in the row; refresh() shows one or the other, so the note
    // seems to take the button's place.
    m_attachingNote = new QWidget(m_actionRow);
    auto* attaching = new QHBoxLayout(m_attachingNote);
    attaching->setContentsMargins(0, 0, 0, 0);
    attaching->setSpacing(7);
    attaching->addWidget(new GoldSpinner(12, 2, false, m_attachingNote));
    attaching->addWidget(themeLabel(QStringLiteral("Attaching\u2026"), WexaMacTheme::font(13),
        WexaMacTheme::secondary(), m_attachingNote));
    m_revise = ghost(QStringLiteral("Ask Wexa to change it"), m_actionRow);
    connect(m_revise, &QAbstractButton::clicked, this, &DraftCard::reviseRequested);
    m_discard = ghost(QStringLiteral("Discard"), m_actionRow);
    connect(m_discard, &QAbstractButton::clicked, this, &DraftCard::discardRequested);
    m_send = new Door(Door::Look::Gold, QStringLiteral("Send"), m_actionRow);
    m_send->setLabelFont(WexaMacTheme::font(13, QFont::DemiBold));
    m_send->setFixedSize(96, 34);
    m_send->setFocusPolicy(Qt::TabFocus);
    m_send->setAccessibleName(QStringLiteral("Send"));
    connect(m_send, &QAbstractButton::clicked, this, &DraftCard::sendRequested);
    actions->addWidget(m_ccBcc);
    actions->addWidget(m_attach);
    actions->addWidget(m_attachingNote);
    actions->addWidget(m_revise);
    actions->addStretch(1);
    actions->addWidget(m_discard);
    actions->addWidget(m_send);
    column->addWidget(m_actionRow);

    m_sentRow = new QWidget(m_detail);
    auto* sent = new QHBoxLayout(m_sentRow);
    sent->setContentsMargins(14, 0, 14, 12);
    sent->setSpacing(6);
    sent->addWidget(iconLabel(QStringLiteral("checkmark-circle-fill"), 11, WexaMacTheme::good(), m_sentRow));
    m_sentLabel = themeLabel(QString(), WexaMacTheme::font(11), WexaMacTheme::secondary(), m_sentRow);
    sent->addWidget(m_sentLabel);
    sent->addStretch(1);
    column->addWidget(m_sentRow);
}

// Measures in a separate QTextDocument because the layout of a plain text editor gives its height
// in lines, not pixels. The copy needs the editor's font, margin and width, or its lines would
// break elsewhere.
void DraftCard::fitBody()
{
    // Tall enough for the text at the editor's width, within its limits.
    QTextDocument measure;
    measure.setDefaultFont(m_body->font());
    measure.setDocumentMargin(m_body->document()->documentMargin());
    measure.setPlainText(m_body->toPlainText());
    // The editor may have no width yet; at least 1 keeps the text wrapped, which a negative width
    // would switch off.
    measure.setTextWidth(std::max(1, m_body->viewport()->width()));
    // 8 + 8 matches the top and bottom padding in the editor's style sheet. Text 200 high gives
    // 218; text 100 high gives 118 and is raised to 150; text 400 high gives 418 and is held to
    // 340, where the editor scrolls.
    const int height = int(std::ceil(measure.size().height())) + 8 + 8 + 2;
    m_body->setFixedHeight(std::clamp(height, kBodyMin, kBodyMax));
}

// A new width breaks the lines at other places, so the body's height has to be worked out again.
void DraftCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitBody();
}

bool DraftCard::isSent() const { return m_draft.status == kSent; }

// The one way in for the user's changes. The card shows the change before it reports it, and an
// owner that answers by passing an equal draft to setDraft() starts no save, since the editor
// already shows that body.
void DraftCard::edit(const std::function<void(WexaDraft&)>& change)
{
    change(m_draft);
    refresh();
    Q_EMIT draftEdited(m_draft);
}

void DraftCard::setDraft(const WexaDraft& draft)
{
    // Has to be asked before refresh(), which puts the new body in the editor and would make the
    // two equal. On the first fill m_filled is still false, so loading a draft does not count as a
    // change.
    const bool bodyChanged = m_filled && !showsBody(draft.body);
    m_draft = draft;
    m_filled = true;
    refresh();
    // A body replaced from outside (a rewrite) is a change of the body too.
    if (bodyChanged && !isSent())
        saveSoon();
}

bool DraftCard::showsBody(const QString& body) const { return m_bodyText->text() == body; }

void DraftCard::setOpen(bool open)
{
    // The state setters return early when nothing changes, so an owner may repeat a state without
    // a full refresh.
    if (m_open == open)
        return;
    m_open = open;
    refresh();
}

void DraftCard::setSending(bool sending)
{
    if (m_sending == sending)
        return;
    m_sending = sending;
    refresh();
}

void DraftCard::setRevising(bool revising)
{
    if (m_revising == revising)
        return;
    m_revising = revising;
    refresh();
}

void DraftCard::setInstruction(const QString& text)
{
    // QLineEdit::setText moves the cursor to the end, so an owner that hands back the text just
    // typed must not reach it.
    if (m_instruction->text() != text)
        m_instruction->setText(text);
}

void DraftCard::setAttaching(bool attaching)
{
    if (m_attaching == attaching)
        return;
    m_attaching = attaching;
    refresh();
}

// Shows the whole state from the members and is safe to repeat, as it depends on no earlier call.
// Being sent outranks the other flags: it opens the detail, locks the lines, swaps the editor for
// plain text and hides the action row.
void DraftCard::refresh()
{
    const bool sent = isSent();
    const bool editable = !sent && !m_sending;
    m_header->setContent(
        { draft_texts::initial(m_draft.to), m_draft.subject, draft_texts::recipientLine(m_draft),
            int(m_draft.attachments.size()), draft_texts::when(m_draft), sent, m_open });

    // A sent draft shows its detail even when closed, because its header is disabled and could not
    // open it. The outline follows m_open alone.
    m_detail->setVisible(m_open || sent);
    if (m_outline)
        m_outline->setColor(m_open ? WexaMacTheme::goldBorder() : WexaMacTheme::border());
    m_to->setText(m_draft.to);
    m_to->setEditable(editable);
    m_cc->setValues(m_draft.cc);
    m_bcc->setValues(m_draft.bcc);
    m_cc->setEditable(editable);
    m_bcc->setEditable(editable);
    // An address in either list brings up both lines and hides the Cc / Bcc button: with one Cc
    // and no Bcc, the empty Bcc line shows too.
    const bool showLists = m_showCcBcc || !m_draft.cc.isEmpty() || !m_draft.bcc.isEmpty();
    m_cc->setVisible(showLists);
    m_bcc->setVisible(showLists);
    m_subject->setText(m_draft.subject);
    m_subject->setEditable(editable);

    // Only a differing body is put in, since a refill during typing would disturb the cursor. The
    // flag covers the textChanged that the fill sets off, which would otherwise be taken for the
    // user's edit and start a save.
    if (!showsBody(m_draft.body)) {
        m_fillingBody = true;
        m_bodyText->setText(m_draft.body);
        m_fillingBody = false;
    }
    m_body->setReadOnly(m_sending);
    m_body->setVisible(!sent);
    // The text of a sent draft is a widget of its own, made when first needed and made anew if the
    // body changes. Deleting the old one also takes it out of the layout, and the pointer is set
    // again at once.
    if (sent && (!m_sentBody || m_sentBody->text() != m_draft.body)) {
        delete m_sentBody;
        m_sentBody = new SelectableText(m_draft.body,
            SelectableText::Style { WexaMacTheme::font(12.5), WexaMacTheme::ivory(), 3 }, m_detail);
        m_sentBody->setAccessibleName(QStringLiteral("Reply"));
        m_bodySlot->addWidget(m_sentBody);
    }
    if (m_sentBody)
        m_sentBody->setVisible(sent);
    // The editor brings its own padding through its style sheet; the sent text has none there, so
    // the layout gives it 14 on each side.
    m_bodySlot->setContentsMargins(sent ? QMargins(14, 14, 14, 14) : QMargins());

    refreshMarks();
    // A rewrite box that closes under the user's typing hands the focus to
    // the reply it rewrote, not to the next button.
    if (!m_revising && m_instruction->hasFocus() && !sent)
        m_body->setFocus(Qt::OtherFocusReason);
    // Comes after the focus has been handed over, because Qt moves the focus on by itself as soon
    // as a focused field is hidden.
    m_reviseRow->setVisible(m_revising);
    m_actionDivider->setVisible(!sent);
    m_actionRow->setVisible(!sent);
    m_ccBcc->setVisible(!showLists);
    m_attach->setVisible(!m_attaching);
    m_attachingNote->setVisible(m_attaching);
    m_revise->setText(
        m_revising ? QStringLiteral("Cancel rewrite") : QStringLiteral("Ask Wexa to change it"));
    m_revise->setAccessibleName(m_revise->text());
    // The two titles differ in length, so the row has to measure the button again.
    m_revise->updateGeometry();
    m_send->setEnabled(!m_sending);
    // refresh() can run several times during one send. Asking for the content first keeps the
    // spinner already there instead of starting another from the beginning.
    if (m_sending && !m_send->content())
        m_send->setContent(new GoldSpinner(14, 2, true));
    else if (!m_sending && m_send->content())
        m_send->setContent(nullptr);
    m_sentRow->setVisible(sent);
    m_sentLabel->setText(draft_texts::sentLine(m_draft));
    update();
}

void DraftCard::refreshMarks()
{
    const bool removable = !isSent();
    // Marks are rebuilt only when the files or the right to remove them change, not at each
    // keystroke. A draft that becomes sent has the same files, but removable turns false and the
    // marks return without crosses. The last test catches a row that is empty while the draft has
    // files, or the reverse.
    if (m_draft.attachments == m_shownAttachments && removable == m_marksRemovable
        && (m_marksRow->count() > 0) == !m_draft.attachments.isEmpty())
        return;
    m_shownAttachments = m_draft.attachments;
    m_marksRemovable = removable;
    // A mark may be the one whose cross is being clicked: it goes once that is over.
    while (QLayoutItem* item = m_marksRow->takeAt(0)) {
        if (QWidget* mark = item->widget()) {
            // Hidden at once, since deleteLater() leaves the old mark alive until the event loop
            // runs and it would show beside the new ones.
            mark->hide();
            mark->deleteLater();
        }
        // takeAt() hands the layout item over to the caller; deleting it does not delete the mark
        // it held.
        delete item;
    }
    for (const DraftAttachment& attachment : m_draft.attachments) {
        auto* mark = new AttachmentMark(attachment.id, attachment.name, removable, m_marksBox);
        connect(mark, &AttachmentMark::removeRequested, this, &DraftCard::detachRequested);
        m_marksRow->addWidget(mark);
    }
    m_marksBox->setVisible(!m_draft.attachments.isEmpty());
}

// Reads the row and not the children of m_marksBox, so marks already taken out but still waiting
// for deletion are left out.
QList<AttachmentMark*> DraftCard::marks() const
{
    QList<AttachmentMark*> marks;
    for (int i = 0; i < m_marksRow->count(); ++i) {
        if (auto* mark = qobject_cast<AttachmentMark*>(m_marksRow->itemAt(i)->widget()))
            marks.append(mark);
    }
    return marks;
}

void DraftCard::saveSoon()
{
    // A later call replaces the wait: the earlier one goes with its context.
    m_pendingSave = std::make_unique<QObject>();
    // With changes at 0 and 500 ms, the first wait is dropped and a single save is asked for at
    // 1400 ms. The context belongs to the card, so the wait also ends with the card.
    m_clock.callAfter(kSaveDelay, m_pendingSave.get(), [this] {
        // Cleared before the signal, so hasPendingSave() is already false in the owner's slot and
        // the destructor does not ask for the same save again.
        m_pendingSave.reset();
        Q_EMIT saveFieldsRequested();
    });
}

bool DraftCard::cancelPendingSave()
{
    // Noted before the reset, which would lose the answer. The destructor relies on it to ask for
    // a save only when one was waiting.
    const bool pending = m_pendingSave != nullptr;
    m_pendingSave.reset();
    return pending;
}

// The task is held by m_scope, so it ends with the card and cannot resume in one that is gone
// while the chooser is still open.
void DraftCard::attach() { m_scope.start(chooseAndAttach()); }

ScopedTask DraftCard::chooseAndAttach()
{
    const QList<QUrl> files = co_await m_chooser.chooseFilesWithMessage(
        QStringLiteral("Attach"), QStringLiteral("Choose files to send with this email."));
    // No files chosen means there is nothing to ask for, so the owner hears no signal.
    if (files.isEmpty())
        co_return;
    Q_EMIT attachRequested(files);
}

QColor DraftCard::fillColor() const
{
    // Only a card that a click would open lights up; an open or sent one keeps its usual fill.
    if (m_hovering && !m_open && !isSent())
        return QColor::fromRgbF(1, 1, 1, 0.04f);
    return WexaMacTheme::card();
}

void DraftCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The outline is transparent here because CardOutline draws it above the children; drawn at
    // this point, they could cover it.
    paintCard(painter, rect(), { kRadius, fillColor(), Qt::transparent });
}

void DraftCard::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hovering = true;
    update();
}

void DraftCard::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovering = false;
    update();
}

} // namespace wexa

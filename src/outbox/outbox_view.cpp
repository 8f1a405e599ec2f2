#include "outbox/outbox_view.h"
#include "ui/theme_label.h"

#include "client/outbox_client.h"
#include "core/clock.h"
#include "outbox/draft_card.h"
#include "outbox/segment.h"
#include "outbox/spaces_and_tabs.h"
#include "ui/gold_spinner.h"
#include "ui/main_window_bindings.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringList>
#include <QVBoxLayout>

namespace wexa {

namespace {

constexpr int kCardsWidth = 780;
const QString kDraft = QStringLiteral("draft");
const QString kSent = QStringLiteral("sent");

QLabel* textLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    return themeLabel(text, font, color, parent);
}

QWidget* dividerLine(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, WexaMacTheme::border());
    line->setPalette(palette);
    return line;
}

qsizetype indexOf(const QList<WexaDraft>& drafts, const QString& id)
{
    for (qsizetype i = 0; i < drafts.size(); ++i) {
        if (drafts[i].id == id)
            return i;
    }
    return -1;
}

qsizetype indexOf(const QList<DraftAttachment>& attachments, const QString& id)
{
    for (qsizetype i = 0; i < attachments.size(); ++i) {
        if (attachments[i].id == id)
            return i;
    }
    return -1;
}

// The ids that stood before a removed item, nearest first.
template <typename List> QStringList idsBefore(const List& list, qsizetype index)
{
    QStringList ids;
    for (qsizetype i = index - 1; i >= 0; --i)
        ids.append(list[i].id);
    return ids;
}

// Where a removed item goes back: right after the nearest item that stood
// before it and is still there, else first.
template <typename List> qsizetype putBackPlace(const List& list, const QStringList& before)
{
    for (const QString& id : before) {
        if (const qsizetype index = indexOf(list, id); index >= 0)
            return index + 1;
    }
    return 0;
}

QString isoNow()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

} // namespace

OutboxView::OutboxView(const SectionContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* intro
        = textLabel(QStringLiteral("Replies Wexa drafts for your approval land here. Review, tweak, then "
                                   "send \u2014 nothing leaves without your word."),
            WexaMacTheme::font(12.5), WexaMacTheme::secondary(), this);
    intro->setWordWrap(true);
    intro->setMaximumWidth(620);
    auto* introRow = new QHBoxLayout;
    introRow->setContentsMargins(20, 18, 20, 0);
    introRow->addWidget(intro, 1);
    introRow->addStretch(0);
    stack->addLayout(introRow);

    auto* header = new QWidget(this);
    header->setFixedHeight(54);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(10);
    m_draftsSegment = new Segment(QStringLiteral("Drafts"), header);
    m_sentSegment = new Segment(QStringLiteral("Sent"), header);
    connect(m_draftsSegment, &QAbstractButton::clicked, this, [this] { setTab(Tab::Waiting); });
    connect(m_sentSegment, &QAbstractButton::clicked, this, [this] { setTab(Tab::Sent); });
    row->addWidget(m_draftsSegment);
    row->addWidget(m_sentSegment);
    row->addStretch(1);

    m_searchBox = new QWidget(header);
    m_searchBox->setObjectName(QStringLiteral("outboxSearch"));
    m_searchBox->setAttribute(Qt::WA_StyledBackground);
    m_searchBox->setFixedSize(240, 28);
    m_searchBox->setStyleSheet(
        QStringLiteral("#outboxSearch { background: rgba(255, 255, 255, 10); border: 1px "
                       "solid %1; border-radius: 7px; }")
            .arg(WexaMacTheme::border().name(QColor::HexArgb)));
    auto* searchRow = new QHBoxLayout(m_searchBox);
    searchRow->setContentsMargins(10, 0, 10, 0);
    searchRow->setSpacing(7);
    auto* glass = new QLabel(m_searchBox);
    glass->setPixmap(ThemeIcon::pixmap(
        QStringLiteral("magnifyingglass"), 11, WexaMacTheme::secondary(), m_searchBox->devicePixelRatioF()));
    searchRow->addWidget(glass);
    m_search = new QLineEdit(m_searchBox);
    m_search->setFont(WexaMacTheme::font(12));
    m_search->setFrame(false);
    m_search->setPlaceholderText(QStringLiteral("Search what you've sent\u2026"));
    m_search->setAccessibleName(QStringLiteral("Search what you've sent"));
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }")
                                .arg(WexaMacTheme::ivory().name()));
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_query = text;
        render();
    });
    searchRow->addWidget(m_search, 1);
    row->addWidget(m_searchBox);
    stack->addWidget(header);
    stack->addWidget(dividerLine(this));

    m_body = new QStackedWidget(this);
    auto* spinnerPage = new QWidget(m_body);
    auto* spinnerLayout = new QVBoxLayout(spinnerPage);
    m_spinner = new GoldSpinner(20, 2, false, spinnerPage);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_body->addWidget(spinnerPage);

    m_empty = new QWidget(m_body);
    auto* emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->setSpacing(6);
    emptyLayout->addStretch(1);
    m_emptyIcon = new QLabel(m_empty);
    m_emptyTitle
        = textLabel(QString(), WexaMacTheme::font(14, QFont::Medium), WexaMacTheme::ivory(), m_empty);
    m_emptyLine = textLabel(QStringLiteral("Ask Wexa to draft a reply and it will land here."),
        WexaMacTheme::font(12), WexaMacTheme::secondary(), m_empty);
    emptyLayout->addWidget(m_emptyIcon, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(m_emptyTitle, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(m_emptyLine, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    m_body->addWidget(m_empty);

    m_scroll = new QScrollArea(m_body);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(20, 20, 20, 20);
    auto* columnBox = new QWidget(content);
    columnBox->setMaximumWidth(kCardsWidth);
    m_column = new QVBoxLayout(columnBox);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(14);
    m_column->addStretch(1);
    // As wide as it may be, up to its limit, from the left.
    columnBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    outer->addWidget(columnBox, 1);
    outer->addStretch(0);
    m_scroll->setWidget(content);
    m_body->addWidget(m_scroll);
    stack->addWidget(m_body, 1);

    m_messageLabel
        = textLabel(QString(), WexaMacTheme::font(12, QFont::Medium), WexaMacTheme::obsidian(), this);
    m_messageLabel->setObjectName(QStringLiteral("outboxMessage"));
    m_messageLabel->setAttribute(Qt::WA_StyledBackground);
    m_messageLabel->setStyleSheet(QStringLiteral(
        "#outboxMessage { background: %1; border-radius: 14px; padding: 8px 14px; color: %2; }")
                                      .arg(WexaMacTheme::gold().name(), WexaMacTheme::obsidian().name()));
    m_messageLabel->setAccessibleName(QStringLiteral("Message"));
    m_messageLabel->hide();

    render();
}

OutboxView::~OutboxView() = default;

void OutboxView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_context.bindings.setViewing(Viewing { QStringLiteral("Outbox"), std::nullopt, std::nullopt });
    load();
}

void OutboxView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeMessage();
}

void OutboxView::reload() { load(); }

void OutboxView::load()
{
    const quint64 generation = ++m_loadGeneration;
    QCoro::connect(OutboxClient(m_context.session).drafts(), this, [this, generation](const auto& result) {
        // An older load that ends later says nothing about now.
        if (generation != m_loadGeneration)
            return;
        m_loaded = true;
        if (result)
            m_drafts = result.value();
        else
            say(QStringLiteral("Couldn't load your Outbox."));
        render();
    });
}

void OutboxView::setTab(Tab tab)
{
    m_tab = tab;
    render();
}

WexaDraft* OutboxView::current(const QString& id)
{
    const qsizetype index = indexOf(m_drafts, id);
    return index < 0 ? nullptr : &m_drafts[index];
}

QList<WexaDraft> OutboxView::waiting() const
{
    QList<WexaDraft> list;
    for (const WexaDraft& draft : m_drafts) {
        if (draft.status == kDraft)
            list.append(draft);
    }
    return list;
}

QList<WexaDraft> OutboxView::sentMatching() const { return search(m_drafts, m_query); }

QList<WexaDraft> OutboxView::search(const QList<WexaDraft>& drafts, const QString& query)
{
    const QString needle = trimSpacesAndTabs(query).toLower();
    QList<WexaDraft> list;
    for (const WexaDraft& draft : drafts) {
        if (draft.status != kSent)
            continue;
        const QString text
            = (draft.to + QLatin1Char(' ') + draft.subject + QLatin1Char(' ') + draft.body).toLower();
        if (needle.isEmpty() || text.contains(needle))
            list.append(draft);
    }
    return list;
}

DraftCard* OutboxView::card(const QString& id) const
{
    DraftCard* card = m_cards.value(id);
    return card && card->isVisibleTo(const_cast<OutboxView*>(this)) ? card : nullptr;
}

void OutboxView::updateCounts()
{
    int sent = 0;
    for (const WexaDraft& draft : m_drafts)
        sent += draft.status == kSent ? 1 : 0;
    m_draftsSegment->setCount(int(waiting().size()));
    m_sentSegment->setCount(sent);
}

void OutboxView::render()
{
    updateCounts();
    m_draftsSegment->setOn(m_tab == Tab::Waiting);
    m_sentSegment->setOn(m_tab == Tab::Sent);
    m_searchBox->setVisible(m_tab == Tab::Sent);

    // Cards of drafts that are gone go with them (and so do their pending saves).
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (!it.value() || indexOf(m_drafts, it.key()) < 0) {
            delete it.value();
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }

    const QList<WexaDraft> shown = m_tab == Tab::Waiting ? waiting() : sentMatching();
    QSet<QString> shownIds;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const WexaDraft& draft = shown[i];
        shownIds.insert(draft.id);
        DraftCard* card = m_cards.value(draft.id);
        if (!card)
            card = makeCard(draft.id);
        updateCard(card, draft);
        if (m_column->indexOf(card) != i) {
            m_column->removeWidget(card);
            m_column->insertWidget(int(i), card);
        }
        card->show();
    }
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        if (!shownIds.contains(it.key()))
            it.value()->hide();
    }

    if (!m_loaded) {
        m_body->setCurrentIndex(0);
    } else if (shown.isEmpty()) {
        const bool drafts = m_tab == Tab::Waiting;
        m_emptyIcon->setPixmap(ThemeIcon::pixmap(
            drafts ? QStringLiteral("tray") : QStringLiteral("paperplane"), 24,
            [] {
                QColor gold = WexaMacTheme::gold();
                gold.setAlphaF(0.5f);
                return gold;
            }(),
            devicePixelRatioF()));
        m_emptyTitle->setText(
            drafts ? QStringLiteral("Nothing waiting to send") : QStringLiteral("No sent replies yet"));
        m_emptyLine->setVisible(drafts);
        m_body->setCurrentIndex(1);
    } else {
        m_body->setCurrentIndex(2);
    }
}

DraftCard* OutboxView::makeCard(const QString& id)
{
    auto* card = new DraftCard(m_context.chooser, m_context.clock, m_column->parentWidget());
    m_cards.insert(id, card);
    m_column->insertWidget(0, card);
    connect(card, &DraftCard::toggleRequested, this, [this, id] { toggle(id); });
    connect(card, &DraftCard::sendRequested, this, [this, id] { sendIt(id); });
    connect(card, &DraftCard::discardRequested, this, [this, id] { discard(id); });
    connect(card, &DraftCard::reviseRequested, this, [this, id] { openRevision(id); });
    connect(card, &DraftCard::submitRevisionRequested, this, [this, id] { applyRevision(id); });
    connect(card, &DraftCard::saveFieldsRequested, this, [this, id, card] { saveFields(id, card->draft()); });
    connect(
        card, &DraftCard::attachRequested, this, [this, id](const QList<QUrl>& files) { attach(id, files); });
    connect(card, &DraftCard::detachRequested, this,
        [this, id](const QString& attachmentId) { detach(id, attachmentId); });
    connect(card, &DraftCard::instructionEdited, this, [this](const QString& text) { m_instruction = text; });
    connect(card, &DraftCard::draftEdited, this, [this](const WexaDraft& edited) {
        if (WexaDraft* draft = current(edited.id)) {
            *draft = edited;
            updateCounts();
        }
    });
    return card;
}

void OutboxView::updateCard(DraftCard* card, const WexaDraft& draft)
{
    card->setDraft(draft);
    card->setOpen(m_open == draft.id);
    card->setSending(m_sending.contains(draft.id) || m_revisionBusy == draft.id);
    card->setRevising(m_revising == draft.id);
    card->setInstruction(m_instruction);
    card->setAttaching(m_attaching == draft.id);
}

void OutboxView::toggle(const QString& id)
{
    m_open = m_open == id ? std::nullopt : std::optional<QString>(id);
    render();
}

void OutboxView::openRevision(const QString& id)
{
    m_revising = m_revising == id ? std::nullopt : std::optional<QString>(id);
    m_instruction.clear();
    render();
}

void OutboxView::sendIt(const QString& id)
{
    const WexaDraft* draft = current(id);
    if (!draft || trimSpacesAndTabs(draft->to).isEmpty()) {
        say(QStringLiteral("Add a recipient first."));
        return;
    }
    // One send per draft at a time.
    if (m_sending.contains(id))
        return;
    const WexaDraft sending = *draft;
    // What is sent carries the latest edits: a pending save would only write
    // them onto a sent draft.
    DraftCard* card = m_cards.value(id);
    const bool hadPendingSave = card && card->cancelPendingSave();
    m_sending.insert(id);
    render();
    QCoro::connect(OutboxClient(m_context.session).sendDraft(sending), this,
        [this, sending, hadPendingSave](const auto& result) {
            m_sending.remove(sending.id);
            if (result) {
                if (WexaDraft* draft = current(sending.id)) {
                    draft->status = kSent;
                    draft->sentAt = isoNow();
                }
                say(QStringLiteral("Sent to ") + sending.to);
            } else {
                say(QStringLiteral("That didn't send. Try again."));
                // The edits the send would have carried still need saving.
                if (DraftCard* card = m_cards.value(sending.id); card && hadPendingSave)
                    card->saveSoon();
            }
            render();
        });
}

void OutboxView::discard(const QString& id)
{
    const qsizetype index = indexOf(m_drafts, id);
    if (DraftCard* card = m_cards.value(id))
        card->cancelPendingSave();
    std::optional<WexaDraft> removed;
    QStringList before;
    if (index >= 0) {
        removed = m_drafts[index];
        before = idsBefore(m_drafts, index);
        m_drafts.removeIf([&id](const WexaDraft& draft) { return draft.id == id; });
    }
    render();
    QCoro::connect(OutboxClient(m_context.session).discardDraft(id), this,
        [this, id, removed, before](const auto& result) {
            if (result)
                return;
            // Only the discarded draft comes back, unless a load brought it back already.
            if (removed && indexOf(m_drafts, id) < 0)
                m_drafts.insert(putBackPlace(m_drafts, before), *removed);
            say(QStringLiteral("Couldn't discard that."));
            render();
        });
}

void OutboxView::applyRevision(const QString& id)
{
    const QString instruction = m_instruction.trimmed();
    if (instruction.isEmpty())
        return;
    m_revisionBusy = id;
    render();
    QCoro::connect(
        OutboxClient(m_context.session).revise(id, instruction), this, [this, id](const auto& result) {
            m_revisionBusy.reset();
            if (result) {
                if (WexaDraft* draft = current(id); draft && result.value())
                    draft->body = *result.value();
                m_revising.reset();
                m_instruction.clear();
            } else {
                say(QStringLiteral("Wexa couldn't revise that."));
            }
            render();
        });
}

void OutboxView::saveFields(const QString& id, const WexaDraft& fallback)
{
    const WexaDraft* draft = current(id);
    const WexaDraft saving = draft ? *draft : fallback;
    QCoro::connect(OutboxClient(m_context.session).saveDraft(saving), this, [](const auto&) {});
}

void OutboxView::attach(const QString& id, const QList<QUrl>& files)
{
    m_attaching = id;
    render();
    QCoro::connect(
        OutboxClient(m_context.session).attach(id, files), this, [this, id, files](const auto& result) {
            m_attaching.reset();
            if (!result) {
                const ServiceFailure& failure = result.error();
                say(failure.kind() == ServiceFailure::Kind::Server ? failure.text()
                                                                   : QStringLiteral("Couldn't attach that."));
            } else if (!result.value()) {
                say(QStringLiteral("Couldn't refresh the attachments."));
            } else {
                const QList<DraftAttachment>& attachments = *result.value();
                if (WexaDraft* draft = current(id))
                    draft->attachments = attachments;
                say(files.size() == 1 ? QStringLiteral("Attached ") + files.first().fileName()
                                      : QStringLiteral("Attached %1 files").arg(attachments.size()));
            }
            render();
        });
}

void OutboxView::detach(const QString& id, const QString& attachmentId)
{
    std::optional<DraftAttachment> removed;
    QStringList before;
    if (WexaDraft* draft = current(id)) {
        const qsizetype index = indexOf(draft->attachments, attachmentId);
        if (index >= 0) {
            removed = draft->attachments[index];
            before = idsBefore(draft->attachments, index);
            draft->attachments.removeIf([&](const DraftAttachment& a) { return a.id == attachmentId; });
        }
    }
    render();
    QCoro::connect(OutboxClient(m_context.session).detach(id, attachmentId), this,
        [this, id, attachmentId, removed, before](const auto& result) {
            WexaDraft* draft = current(id);
            if (!result) {
                // Only this file comes back, where it was.
                if (draft && removed && indexOf(draft->attachments, attachmentId) < 0)
                    draft->attachments.insert(putBackPlace(draft->attachments, before), *removed);
                say(QStringLiteral("Couldn't remove that file."));
            } else if (!result.value()) {
                say(QStringLiteral("Couldn't refresh the attachments."));
            } else if (draft) {
                draft->attachments = *result.value();
            }
            render();
        });
}

void OutboxView::say(const QString& text)
{
    m_message = text;
    const quint64 generation = ++m_messageGeneration;
    m_messageLabel->setText(text);
    m_messageLabel->adjustSize();
    m_messageLabel->show();
    m_messageLabel->raise();
    placeMessage();
    m_context.clock.callAfter(kMessageTime, this, [this, generation] {
        // A newer message keeps its own time.
        if (generation != m_messageGeneration)
            return;
        m_message.clear();
        m_messageLabel->hide();
    });
}

void OutboxView::placeMessage()
{
    m_messageLabel->adjustSize();
    m_messageLabel->move((width() - m_messageLabel->width()) / 2, 12);
}

} // namespace wexa

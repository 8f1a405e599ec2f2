#pragma once

#include "client/wexa_draft.h"
#include "ui/section_context.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <chrono>
#include <optional>

class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace wexa {

class DraftCard;
class GoldSpinner;
class Segment;

// The Outbox section: the replies the assistant drafted, waiting for the
// user's word (Drafts), and those already sent (Sent, with a search). It
// owns the drafts and every request; each draft shows as a DraftCard.
// Discards and detaches show at once and are undone, alone, when the service
// refuses them; everything else waits for the service's answer.
class OutboxView : public QWidget {
    Q_OBJECT

public:
    enum class Tab { Waiting, Sent };
    static constexpr std::chrono::milliseconds kMessageTime { 3000 };

    explicit OutboxView(const SectionContext& context, QWidget* parent = nullptr);
    ~OutboxView() override;

    const QList<WexaDraft>& drafts() const { return m_drafts; }
    bool isLoaded() const { return m_loaded; }
    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    // The message over the top, empty when none shows.
    QString message() const { return m_message; }
    std::optional<QString> openDraft() const { return m_open; }

    // The drafts of the tab, in the service's order: waiting ones, and sent
    // ones whose To, subject or body holds the query (trimmed of spaces and
    // tabs, any case).
    QList<WexaDraft> waiting() const;
    QList<WexaDraft> sentMatching() const;
    static QList<WexaDraft> search(const QList<WexaDraft>& drafts, const QString& query);

    // Asks the service for the drafts again (also done each time the view shows).
    void reload();

    // Parts, for tests.
    Segment* draftsSegment() const { return m_draftsSegment; }
    Segment* sentSegment() const { return m_sentSegment; }
    QWidget* searchBox() const { return m_searchBox; }
    QLineEdit* searchField() const { return m_search; }
    GoldSpinner* spinner() const { return m_spinner; }
    QWidget* emptyState() const { return m_empty; }
    QLabel* emptyTitle() const { return m_emptyTitle; }
    QLabel* emptyLine() const { return m_emptyLine; }
    QLabel* messageLabel() const { return m_messageLabel; }
    QScrollArea* list() const { return m_scroll; }
    // The card of a draft on the shown tab; nullptr when none.
    DraftCard* card(const QString& id) const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void load();
    void render();
    void updateCounts();
    DraftCard* makeCard(const QString& id);
    void updateCard(DraftCard* card, const WexaDraft& draft);
    WexaDraft* current(const QString& id);
    void say(const QString& text);
    void placeMessage();

    void toggle(const QString& id);
    void sendIt(const QString& id);
    void discard(const QString& id);
    void openRevision(const QString& id);
    void applyRevision(const QString& id);
    void saveFields(const QString& id, const WexaDraft& fallback);
    void attach(const QString& id, const QList<QUrl>& files);
    void detach(const QString& id, const QString& attachmentId);

    SectionContext m_context;
    QList<WexaDraft> m_drafts;
    Tab m_tab = Tab::Waiting;
    bool m_loaded = false;
    quint64 m_loadGeneration = 0;
    QSet<QString> m_sending; // drafts whose send is under way
    std::optional<QString> m_revisionBusy; // the draft whose rewrite is under way
    std::optional<QString> m_revising; // the draft whose rewrite box is open
    QString m_instruction;
    std::optional<QString> m_open;
    QString m_query;
    std::optional<QString> m_attaching;
    QString m_message;
    quint64 m_messageGeneration = 0;

    Segment* m_draftsSegment;
    Segment* m_sentSegment;
    QWidget* m_searchBox;
    QLineEdit* m_search;
    QStackedWidget* m_body;
    GoldSpinner* m_spinner;
    QWidget* m_empty;
    QLabel* m_emptyIcon;
    QLabel* m_emptyTitle;
    QLabel* m_emptyLine;
    QScrollArea* m_scroll;
    QVBoxLayout* m_column;
    QLabel* m_messageLabel;
    QHash<QString, QPointer<DraftCard>> m_cards;
};

} // namespace wexa

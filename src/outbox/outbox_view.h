#pragma once

#include "client/wexa_draft.h"
#include "core/keyed_list_model.h"
#include "core/task_scope.h"
#include "ui/list_loader.h"
#include "ui/optimistic_change.h"
#include "ui/section_context.h"

#include <QHash>
#include <QSet>
#include <QWidget>

#include <chrono>
#include <optional>

class QLabel;
class QLineEdit;
class QStackedWidget;

namespace wexa {

class DraftCard;
class GoldSpinner;
class LazyRowList;
class LoadStateView;
class SectionMessage;
class Segment;

// The Outbox section: the replies the assistant drafted, waiting for the
// user's word (Drafts), and those already sent (Sent, with a search). It
// owns the drafts and every request; each draft of the tab shows as a
// DraftCard, made as it comes near the view. Discards and detaches show at
// once and are undone, alone, when the service refuses them; everything else
// waits for the service's answer.
class OutboxView : public QWidget {
    Q_OBJECT

public:
    enum class Tab { Waiting, Sent };
    static constexpr std::chrono::milliseconds kMessageTime { 3000 };

    explicit OutboxView(const SectionContext& context, QWidget* parent = nullptr);
    ~OutboxView() override;

    QList<WexaDraft> drafts() const { return m_drafts.records(); }
    // The draft with this id as the view holds it, or null.
    const WexaDraft* draft(const QString& id) const { return m_drafts.find(id); }
    bool isLoaded() const { return m_loader.hasFinished(); }
    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    // The message over the top, empty when none shows.
    QString message() const;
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
    GoldSpinner* spinner() const;
    QWidget* emptyState() const { return m_empty; }
    QLabel* emptyTitle() const { return m_emptyTitle; }
    QLabel* emptyLine() const { return m_emptyLine; }
    LoadStateView* loadState() const { return m_body; }
    SectionMessage* messageLabel() const { return m_messageLabel; }
    LazyRowList* list() const { return m_list; }
    // The card of a draft on the shown tab while it is made; nullptr otherwise.
    DraftCard* card(const QString& id) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A draft of the tab as its card shows it.
    struct Row {
        WexaDraft draft;
        bool open = false;
        bool sending = false; // a send or a rewrite is under way
        bool revising = false;
        bool attaching = false;
        friend bool operator==(const Row&, const Row&) = default;
    };

    // Sends at once every body edit that waits for its delayed save.
    void savePendingEdits();
    // Gives a loaded draft the edits made here that its copy may lack.
    void keepEdits(WexaDraft& loaded) const;
    // Lists the tab's drafts afresh, with the counts.
    void render();
    void showCounts();
    void showEmptyOrList();
    bool belongsToTab(const WexaDraft& draft) const;
    Row rowFor(const WexaDraft& draft) const;
    // Gives the shown drafts with these ids their rows as they are now.
    void refreshRows(const QStringList& ids);
    // Changes of the drafts, followed row by row where that is enough.
    void draftsChanged(int first, int last);
    void draftsAboutToBeRemoved(int first, int last);
    void draftsRemoved();
    QWidget* makeCard(int row, QWidget* parent);
    void showRow(DraftCard* card, const Row& row);
    void say(const QString& text);

    void toggle(const QString& id);
    void sendIt(const QString& id);
    void discard(const QString& id);
    void openRevision(const QString& id);
    void applyRevision(const QString& id);
    void saveFields(const QString& id, const WexaDraft& fallback);
    void attach(const QString& id, const QList<QUrl>& files);
    void detach(const QString& id, const QString& attachmentId);

    SectionContext m_context;
    KeyedListModel<WexaDraft> m_drafts;
    KeyedListModel<Row> m_shown; // the tab's drafts
    ListLoader m_loader;
    OptimisticChange<WexaDraft> m_change;
    Tab m_tab = Tab::Waiting;
    bool m_holdRender = false; // a change of many renders once, after
    // The drafts waiting and sent, as the segments show them.
    int m_waitingCount = 0;
    int m_sentCount = 0;
    // The drafts being removed: their ids and statuses, between the two signals.
    QList<WexaDraft> m_removing;
    bool m_closing = false;
    QSet<QString> m_sending; // drafts whose send is under way
    std::optional<QString> m_revisionBusy; // the draft whose rewrite is under way
    std::optional<QString> m_revising; // the draft whose rewrite box is open
    QString m_instruction;
    std::optional<QString> m_open;
    QString m_query;
    std::optional<QString> m_attaching;
    // Drafts with an edit that no save has brought to the service yet, by
    // the number of their latest edit (a save that carried it forgets it).
    QHash<QString, quint64> m_unsaved;
    quint64 m_editCount = 0;
    // Drafts whose edits are kept over the answer of the load under way:
    // those not saved when it began or edited since.
    QSet<QString> m_keepOverLoad;

    Segment* m_draftsSegment;
    Segment* m_sentSegment;
    QWidget* m_searchBox;
    QLineEdit* m_search;
    QStackedWidget* m_content;
    LazyRowList* m_list;
    QWidget* m_empty;
    QLabel* m_emptyIcon;
    QLabel* m_emptyTitle;
    QLabel* m_emptyLine;
    LoadStateView* m_body;
    SectionMessage* m_messageLabel;
    TaskScope m_scope; // last: its tasks go before anything they use
};

} // namespace wexa

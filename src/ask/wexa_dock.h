#pragma once

#include "client/answer.h"
#include "client/result.h"
#include "client/service_failure.h"
#include "client/turn.h"
#include "client/viewing.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVariantAnimation;
class QVBoxLayout;

namespace wexa {

class Conversation;
class DockButton;
class DockSend;
class MainWindowBindings;
class Session;
class UrlOpener;
class TurnView;

// The small conversation that floats over every section of the main window
// but Ask: a round launcher in the corner and, while open, a panel above it.
// Each question goes with up to ten earlier turns of the dock's own
// conversation and the viewing current when it is sent, never with a
// screenshot. Hidden by its window (while Ask is shown), it forgets its
// conversation and comes back closed and empty.
class WexaDock : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHistory = 10;
    static constexpr int kPadding = 20;
    static constexpr int kPanelWidth = 380;
    static constexpr int kConversationHeight = 300;
    static const QString kEmptyAnswer;
    static const QString kIntro;
    static const QString kPlaceholder;

    // opener: opens answers' pages and links.
    WexaDock(Session& session, UrlOpener& opener, std::optional<Viewing> viewing, QWidget* parent = nullptr);
    ~WexaDock() override;

    // Keeps the dock's viewing in step with the main window's.
    void follow(MainWindowBindings& bindings);

    void setViewing(std::optional<Viewing> viewing);
    const std::optional<Viewing>& viewing() const { return m_viewing; }

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    Conversation* conversation() const { return m_conversation; }
    DockButton* launcher() const { return m_launcher; }
    DockSend* sendButton() const { return m_send; }
    QLineEdit* input() const { return m_input; }
    QWidget* panel() const { return m_panel; }
    QAbstractButton* closeButton() const;
    // The sight chip's text while it shows; nothing otherwise.
    std::optional<QString> sightText() const;
    // The turns' views, oldest first.
    QList<TurnView*> turnViews() const;
    bool showsWorking() const;
    bool isReady() const;

    QSize sizeHint() const override;

public Q_SLOTS:
    void send();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    static QCoro::Task<Result<Answer, ServiceFailure>> ask(
        QPointer<Session> session, QString question, QList<Turn> history, std::optional<Viewing> viewing);
    QWidget* buildPanel();
    void startConversation();
    void forget();
    void turnAppended(int index);
    void refresh();
    void scrollToLastTurn();
    void place();
    QRect panelRect() const;

    Session& m_session;
    UrlOpener& m_opener;
    std::optional<Viewing> m_viewing;
    Conversation* m_conversation = nullptr;
    bool m_open = false;
    qreal m_shown = 0; // 0 closed, 1 open; between while the panel comes or goes
    QVariantAnimation* m_transition;
    DockButton* m_launcher;
    QWidget* m_panel;
    QScrollArea* m_scroll;
    QWidget* m_rows;
    QVBoxLayout* m_rowsLayout;
    QLabel* m_intro;
    QWidget* m_sight;
    QLabel* m_sightText;
    QWidget* m_working;
    QLineEdit* m_input;
    DockSend* m_send;
    QAbstractButton* m_close;
};

} // namespace wexa

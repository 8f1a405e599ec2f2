#pragma once

#include "client/answer.h"
#include "client/result.h"
#include "client/service_failure.h"
#include "client/turn.h"
#include "core/task_scope.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class QStackedWidget;

namespace wexa {

class Clock;
class AskOpening;
class IconButton;
class ComposerEdit;
class Conversation;
class ConversationList;
class Door;
class ExampleTypewriter;
class FlowLayout;
class FileChooser;
class Session;
class UrlOpener;

// The main window's Ask section: the conversation above, the composer bar
// below (attach button, text editor, send button). Each question goes with
// the last 12 turns as history, without a screenshot or a viewing, and with
// the files attached since the last question. Before the first question the
// conversation shows the opening and the empty editor types out examples.
class AskView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHistory = 12;
    static constexpr int kFilesPerChoice = 6;
    static const QString kEmptyAnswer;
    static const QString kChooserPrompt;

    struct Options {
        Clock* clock = nullptr; // the typewriter's and working dots' waits; the real clock when null
        std::function<int()> jitter; // the typewriter's extra milliseconds per character
        FileChooser* chooser = nullptr; // asks for files to attach; the desktop's when null
    };

    // opener: opens answers' pages and links.
    AskView(Session& session, UrlOpener& opener, QWidget* parent = nullptr);
    AskView(Session& session, UrlOpener& opener, Options options, QWidget* parent = nullptr);
    ~AskView() override;

    Conversation* conversation() const { return m_conversation; }
    ConversationList* conversationList() const { return m_list; }
    // The opening while there are no turns; nothing afterwards.
    AskOpening* opening() const;
    ComposerEdit* composer() const { return m_composer; }
    Door* sendButton() const { return m_send; }
    IconButton* attachButton() const { return m_attach; }
    ExampleTypewriter* typewriter() const { return m_typewriter; }

    QList<QUrl> attached() const { return m_attached; }
    // The composer holds something to ask and no question is pending.
    bool isReady() const;
    // The empty, unfocused composer of an empty conversation shows the example.
    bool showsExample() const;

public Q_SLOTS:
    // Asks the composer's text (nothing happens when it is blank or a
    // question is pending).
    void send();
    // Lets the user choose files; up to six of each choice are added.
    void attach();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    static QCoro::Task<Result<Answer, ServiceFailure>> ask(
        QPointer<Session> session, QString question, QList<Turn> history, QList<QUrl> files);
    ScopedTask chooseFiles();
    QWidget* buildComposerBar();
    void setAttached(QList<QUrl> files);
    void turnAppended();
    void refresh();

    Clock& m_clock;
    FileChooser& m_chooser;
    Conversation* m_conversation;
    ExampleTypewriter* m_typewriter;
    QStackedWidget* m_area;
    QPointer<AskOpening> m_opening;
    ConversationList* m_list;
    ComposerEdit* m_composer;
    IconButton* m_attach;
    Door* m_send;
    QWidget* m_attachments;
    FlowLayout* m_attachmentChips;
    QList<QUrl> m_attached;
    QList<QUrl> m_outgoing; // the files of the question being sent
    QList<QUrl> m_inFlight; // the files of the question pending
    bool m_writing = false;
    TaskScope m_tasks; // last: its tasks go before anything they use
};

} // namespace wexa

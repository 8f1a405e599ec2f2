#pragma once

#include "client/wexa_email.h"
#include "client/wexa_folder.h"
#include "core/task_scope.h"

#include <QDialog>
#include <QPointer>
#include <QUrl>

#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace wexa {

class AnswerBox;
class AttachmentRow;
class IconButton;
class ReaderActions;
class SenderLine;
class Session;
class UrlOpener;

// The one email behind a notification, in a dialog of 720 by 620 (less
// when the section it is laid over is smaller): the subject and a close button, the sender line with the
// date, the body, the attachments (each can be filed into a folder of the filing cabinet), the answer box
// with the outcome of the last action, and the actions at the foot: act on it, a quick reply, muting the
// sender or one kind of its mail, the original in the web mail, and dismissing the notification. It loads the
// email, then the folders, when it is shown.
class EmailReader : public QDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 720;
    static constexpr int kHeight = 620;

    struct Source {
        QString obsId; // the email's id at the service, or its notification's when it has none
        QString fallbackTitle; // the header's title while there is no subject
    };

    EmailReader(Session& session, Source source, UrlOpener& opener, QWidget* parent = nullptr);
    ~EmailReader() override;

    // State, for the views and tests.
    const std::optional<WexaEmail>& email() const { return m_email; }
    bool isLoading() const { return m_loading; }
    const std::optional<QString>& problem() const { return m_problem; }
    const std::optional<QString>& answer() const { return m_answer; }
    const QList<WexaFolder>& folders() const { return m_folders; }
    const std::optional<QString>& filing() const { return m_filing; }
    bool isWorking() const { return m_working; }
    bool isActing() const { return m_acting; }
    bool isReplying() const { return m_replying; }
    bool isConfirmingMute() const { return m_confirmingMute; }
    bool isMutingKind() const { return m_mutingKind; }
    QString title() const;
    // The email in the web mail (WEXA_WEBMAIL), when it has a message id.
    std::optional<QUrl> webMailLink() const;

    // The operations behind the controls; each runs on its own.
    void load();
    void file(QString name);
    void act(QString text);
    void sendQuickReply();
    void muteSender();
    void muteKind();
    // Dismisses the email's notification at the service, by the reader's id,
    // then closes, whatever the answer.
    void dismissNotification();
    void chooseFolder(const QString& id);
    void toggleActing();
    void toggleReplying();
    void askMuteSender();
    void cancelMuteSender();
    void proposeKind();
    void cancelKind();
    void cancelReply();
    void openOriginal();

    ReaderActions* actions() const { return m_actions; }
    IconButton* closeButton() const { return m_close; }
    SenderLine* senderLine() const { return m_sender; }
    AnswerBox* answerBox() const { return m_answerBox; }
    QList<AttachmentRow*> attachmentRows() const { return m_rows; }
    QLabel* failureText() const { return m_failure; }
    QLabel* bodyHeading() const { return m_titleLabel; }
    QScrollArea* content() const { return m_scroll; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    void connectActions();
    void showEmail();
    void setAnswer(std::optional<QString> answer);
    void refresh();
    void refreshAttachments();
    QString senderDisplay() const; // empty with no email
    ScopedTask loadTask();
    ScopedTask fileTask(QString name);
    ScopedTask actTask(QString text);
    ScopedTask sendQuickReplyTask();
    ScopedTask muteSenderTask();
    ScopedTask muteKindTask();
    ScopedTask dismissNotificationTask();

    QPointer<Session> m_session;
    Source m_source;
    UrlOpener& m_opener;
    bool m_started = false;

    std::optional<WexaEmail> m_email;
    bool m_loading = true;
    std::optional<QString> m_problem;
    bool m_acting = false;
    bool m_replying = false;
    bool m_confirmingMute = false;
    bool m_mutingKind = false;
    bool m_working = false;
    std::optional<QString> m_answer;
    QList<WexaFolder> m_folders;
    std::optional<QString> m_filing;
    std::optional<QString> m_chosenFolder;

    QLabel* m_titleLabel;
    IconButton* m_close;
    QStackedWidget* m_middle;
    QScrollArea* m_scroll;
    QWidget* m_message;
    QVBoxLayout* m_messageColumn;
    QLabel* m_failure;
    SenderLine* m_sender = nullptr;
    AnswerBox* m_answerBox = nullptr;
    QList<AttachmentRow*> m_rows;
    ReaderActions* m_actions;
    TaskScope m_scope; // last: its tasks go before anything they use
};

} // namespace wexa

/*
 * Shows one email in a window-modal dialog and carries out what the user asks of it. The first
 * show starts a load that fetches the message, builds its widgets once and then fetches the filing
 * folders. Each later action runs as a coroutine started on m_scope: it checks its input and the
 * session, waits for the service, and leaves a sentence in m_answer. What is visible or enabled
 * follows from the state fields through refresh(), so a method changes the fields first and
 * refreshes afterwards.
 */
#include "mail/email_reader.h"

#include "client/filing_client.h"
#include "client/mail_client.h"
#include "client/session.h"
#include "client/wexa_mac_config.h"
#include "core/left_to_finish.h"
#include "core/spaces_and_tabs.h"
#include "mail/answer_box.h"
#include "mail/attachment_row.h"
#include "mail/busy_door.h"
#include "mail/close_cross_look.h"
#include "mail/email_body_text.h"
#include "mail/outside_address.h"
#include "mail/reader_actions.h"
#include "mail/sender_line.h"
#include "mail/sender_name.h"
#include "mail/subject_stem.h"
#include "mail/text_trim.h"
#include "mail/web_mail_link.h"
#include "platform/url_opener.h"
#include "ui/divider_line.h"
#include "ui/ghost_button.h"
#include "ui/gold_spinner.h"
#include "ui/outside_text.h"
#include "ui/outside_window_title.h"
#include "ui/theme_label.h"
#include "ui/wexa_background.h"
#include "ui/wexa_mac_theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace wexa {

namespace {

// Input of nothing but spaces counts as no text, which keeps "Do it" and Send disabled.
bool hasText(const QString& text) { return !trimSpacesAndTabs(text).isEmpty(); }

} // namespace

// Builds only the frame and makes no request: showEvent() starts the load, and showEmail() fills
// the message column once there is an email.
EmailReader::EmailReader(Session& session, Source source, UrlOpener& opener, QWidget* parent)
    : QDialog(parent)
    , m_session(&session)
    , m_source(std::move(source))
    , m_opener(opener)
    , m_titleLabel(
          themeLabel(QString(), WexaMacTheme::font(14, QFont::DemiBold), WexaMacTheme::ivory(), this))
    , m_close(new IconButton(QStringLiteral("xmark"), QStringLiteral("Close"), closeCrossLook(11, 24), this))
    , m_middle(new QStackedWidget(this))
    , m_scroll(new QScrollArea)
    , m_message(new QWidget)
    , m_messageColumn(new QVBoxLayout(m_message))
    , m_failure(themeLabel(QString(), WexaMacTheme::font(13), WexaMacTheme::bad(), this))
    , m_actions(new ReaderActions(this))
{
    setWindowModality(Qt::WindowModal);
    // As large as this, less where the section it lies over is smaller.
    resize(kWidth, kHeight);
    setMaximumSize(kWidth, kHeight);

    auto* spinnerPage = new QWidget;
    auto* spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addWidget(new GoldSpinner(22, 2, false), 0, Qt::AlignCenter);
    // The pages are added in the order refresh() relies on: 0 is the spinner, 1 the email, 2 the
    // failure text.
    m_middle->addWidget(spinnerPage);

    m_scroll->setFrameShape(QFrame::NoFrame);
    // The message widget follows the width of the viewport, so the body wraps to it and needs no
    // horizontal scroll bar.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the message widget fills itself, so the background from
    // paintEvent() shows through.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setFocusPolicy(Qt::StrongFocus);
    m_scroll->setAccessibleName(QStringLiteral("Email"));
    m_message->setAutoFillBackground(false);
    m_messageColumn->setContentsMargins(22, 22, 22, 22);
    m_messageColumn->setSpacing(16);
    m_scroll->setWidget(m_message);
    m_middle->addWidget(m_scroll);

    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setWordWrap(true);
    m_middle->addWidget(m_failure);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(dividerLine(this));
    column->addWidget(m_middle, 1);
    column->addWidget(dividerLine(this));
    column->addWidget(m_actions);

    connectActions();
    refresh();
}

EmailReader::~EmailReader() = default;

QWidget* EmailReader::buildHeader()
{
    auto* header = new QWidget(this);
    header->setFixedHeight(50);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(18, 0, 18, 0);
    row->setSpacing(10);
    // The width hint is ignored so that a long subject can't force the header wider than the
    // dialog.
    m_titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_titleLabel, 1);
    row->addWidget(m_close);
    // Close ends the dialog as rejected, while a dismissed notification ends it as accepted, so
    // the two can be told apart by the result.
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::reject);
    return header;
}

// Return in a field and the button beside it lead to the same method, so the checks on input are
// made in the tasks and not here.
void EmailReader::connectActions()
{
    ReaderActions* a = m_actions;
    connect(a->instruction, &QLineEdit::returnPressed, this, [this] { act(m_actions->instruction->text()); });
    connect(a->doIt, &QAbstractButton::clicked, this, [this] { act(m_actions->instruction->text()); });
    // Each edit refreshes, because whether "Do it" is enabled depends on the text.
    connect(a->instruction, &QLineEdit::textChanged, this, &EmailReader::refresh);
    connect(a->kindPhrase, &QLineEdit::returnPressed, this, [this] { muteKind(); });
    connect(a->muteThese, &QAbstractButton::clicked, this, [this] { muteKind(); });
    connect(a->cancelKind, &QAbstractButton::clicked, this, &EmailReader::cancelKind);
    connect(a->reply, &QPlainTextEdit::textChanged, this, &EmailReader::refresh);
    // The filter lets eventFilter() see Control+Return before the text field handles it.
    a->reply->installEventFilter(this);
    connect(a->cancelReply, &QAbstractButton::clicked, this, &EmailReader::cancelReply);
    connect(a->send, &QAbstractButton::clicked, this, [this] { sendQuickReply(); });
    connect(a->actOnThis, &QAbstractButton::clicked, this, &EmailReader::toggleActing);
    connect(a->openOriginal, &QAbstractButton::clicked, this, &EmailReader::openOriginal);
    connect(a->dismiss, &QAbstractButton::clicked, this, [this] { dismissNotification(); });
    connect(a->muteKind, &QAbstractButton::clicked, this, &EmailReader::proposeKind);
    connect(a->muteSender, &QAbstractButton::clicked, this, &EmailReader::askMuteSender);
    connect(a->yesMute, &QAbstractButton::clicked, this, [this] { muteSender(); });
    connect(a->cancelMute, &QAbstractButton::clicked, this, &EmailReader::cancelMuteSender);
    connect(a->quickReply, &QAbstractButton::clicked, this, &EmailReader::toggleReplying);
}

// The fallback title serves while the email loads, when it fails to load, and when its subject is
// empty.
QString EmailReader::title() const
{
    return m_email && !m_email->subject.isEmpty() ? m_email->subject : m_source.fallbackTitle;
}

QString EmailReader::senderDisplay() const
{
    return m_email ? SenderName::display(m_email->from) : QString();
}

std::optional<QUrl> EmailReader::webMailLink() const
{
    if (!m_email)
        return std::nullopt;
    // The qualifier is needed: inside the class, the plain name finds this method and not the free
    // function.
    return wexa::webMailLink(m_email->messageId, WexaMacConfig::webMail());
}

void EmailReader::showEvent(QShowEvent* event)
{
    // The reader holds the focus itself until the email shows, so that
    // opening it rings no button and Escape still closes it.
    if (!focusWidget())
        setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(event);
    // A dialog can be shown more than once; a second load would add the email's widgets to the
    // column again.
    if (!std::exchange(m_started, true))
        load();
}

void EmailReader::load() { m_scope.start(loadTask()); }

// Fetches the email first and the folders second. Only a failure of the first is a failure of the
// reader.
ScopedTask EmailReader::loadTask()
{
    m_loading = true;
    refresh();
    if (!m_session)
        co_return;
    auto message = co_await MailClient(*m_session).message(m_source.obsId);
    if (!message) {
        // With m_email still empty and m_loading cleared, refresh() turns to the failure page and
        // shows this text.
        m_problem = message.error().text();
        m_loading = false;
        refresh();
        co_return;
    }
    m_email = std::move(message).value();
    // This builds the page behind the spinner, which stays until the folder request has ended too,
    // as m_loading is cleared only then.
    showEmail();
    if (!m_session)
        co_return;
    auto folders = co_await FilingClient(*m_session).folders();
    // If the folders can't be had, the list is empty and the email still opens, just without a
    // choice of folder.
    m_folders = folders.valueOr({});
    m_loading = false;
    refresh();
}

// Needs m_email to be set and must run once, since it appends to the column and to m_rows without
// clearing either.
void EmailReader::showEmail()
{
    const WexaEmail& email = *m_email;
    m_sender = new SenderLine(email.from, email.date, m_opener, m_message);
    m_messageColumn->addWidget(m_sender);
    m_messageColumn->addWidget(dividerLine(m_message));
    auto* body = new EmailBodyText(email.body.isEmpty() ? QStringLiteral("(no body)") : email.body,
        { WexaMacTheme::font(13), WexaMacTheme::ivory(), 3.5 }, m_message);
    body->setAccessibleName(QStringLiteral("Message"));
    m_messageColumn->addWidget(body);
    if (!email.attachments.isEmpty()) {
        auto* section = new QWidget(m_message);
        auto* attached = new QVBoxLayout(section);
        attached->setContentsMargins(0, 0, 0, 0);
        attached->setSpacing(8);
        attached->addWidget(themeLabel(QStringLiteral("ATTACHED"), WexaMacTheme::font(10.5, QFont::DemiBold),
            WexaMacTheme::secondary(), section));
        for (const WexaEmail::EmailAttachment& attachment : email.attachments) {
            auto* row = new AttachmentRow(attachment.name, section);
            attached->addWidget(row);
            // refreshAttachments() reaches the rows through this list to hand them folders and
            // filing state.
            m_rows.append(row);
            connect(row, &AttachmentRow::folderChosen, this, &EmailReader::chooseFolder);
            connect(row, &AttachmentRow::fileRequested, this, [this](const QString& name) { file(name); });
        }
        m_messageColumn->addWidget(section);
    }
    // An answer that came while the email loaded shows now.
    m_answerBox = new AnswerBox(m_message);
    m_answerBox->setText(m_answer.value_or(QString()));
    m_messageColumn->addWidget(m_answerBox);
    // The stretch takes up the spare height, so a short email stays at the top.
    m_messageColumn->addStretch();
}

// The choice is shared by the whole email: picking a folder in one row changes the picker in the
// others as well.
void EmailReader::chooseFolder(const QString& id)
{
    m_chosenFolder = id;
    refreshAttachments();
}

void EmailReader::file(QString name) { m_scope.start(fileTask(name)); }

// The name is taken by value because the coroutine still uses it after the wait, when a caller's
// string could be gone.
ScopedTask EmailReader::fileTask(QString name)
{
    // Without a choice the first folder is used; with no folders either, the id is empty and
    // nothing is filed.
    const QString folderId = m_chosenFolder.value_or(m_folders.isEmpty() ? QString() : m_folders.first().id);
    if (folderId.isEmpty() || !m_session)
        co_return;
    m_filing = name;
    // The row's button gives way to a spinner meanwhile: the focus waits on
    // the email instead of moving on to the next control (Close, say).
    QPointer<GhostButton> button;
    // Two attachments may share a name, so the focus tells which row's button was pressed. If none
    // has it, the focus is left alone throughout.
    for (AttachmentRow* row : std::as_const(m_rows)) {
        if (row->name() == name && row->fileButton()->hasFocus())
            button = row->fileButton();
    }
    // Noted before the focus moves away, since the button can't tell afterwards.
    const bool keyboard = button && button->hasKeyboardFocus();
    if (button)
        m_scroll->setFocus(Qt::OtherFocusReason);
    refreshAttachments();
    const QString obsId = m_source.obsId;
    auto filed = co_await leftToFinish(
        [&] { return FilingClient(*m_session).fileAttachment(obsId, name, folderId); });
    if (filed) {
        QString folderName = QStringLiteral("your Filing Cabinet");
        // The id is turned back into a name for the answer; if the list doesn't hold it, the
        // general wording stays.
        for (const WexaFolder& folder : m_folders) {
            if (folder.id == folderId) {
                folderName = folder.name;
                break;
            }
        }
        // Both values go into one arg() call, so an attachment whose name contains "%2" is not
        // itself filled in.
        setAnswer(QStringLiteral("Filed %1 into %2.").arg(name, folderName));
    } else {
        setAnswer(QStringLiteral("Couldn't file that one."));
    }
    // The filing state is cleared and the rows refreshed first, so that the button is back before
    // it is given the focus.
    m_filing.reset();
    refreshAttachments();
    // The focus returns only if it still waits on the email; if the user has moved it meanwhile,
    // it stays where they put it.
    if (button && m_scroll->hasFocus())
        button->setFocus(keyboard ? Qt::TabFocusReason : Qt::OtherFocusReason);
}

void EmailReader::act(QString text) { m_scope.start(actTask(text)); }

// Sends an instruction about this email and shows the service's reply, or the text of its error,
// as the answer.
ScopedTask EmailReader::actTask(QString text)
{
    const QString prompt = TextTrim::spacesTabsAndLineBreaks(text);
    // Return reaches this even while "Do it" is disabled, so the checks are repeated here.
    // m_working is shared with the quick reply: only one of the two runs at a time.
    if (prompt.isEmpty() || m_working || !m_session)
        co_return;
    m_working = true;
    // The prompt is already copied. Clearing the field can trigger refresh() through textChanged,
    // which then finds m_working set.
    m_actions->instruction->clear();
    refresh();
    const QString obsId = m_source.obsId;
    auto answer = co_await leftToFinish([&] { return MailClient(*m_session).actOnEmail(obsId, prompt); });
    setAnswer(answer ? answer.value() : answer.error().text());
    m_working = false;
    refresh();
}

void EmailReader::sendQuickReply() { m_scope.start(sendQuickReplyTask()); }

// Sends the typed reply. The field is emptied and its panel closed only on success, so after a
// failure the text is still there to send again.
ScopedTask EmailReader::sendQuickReplyTask()
{
    const QString body = TextTrim::spacesTabsAndLineBreaks(m_actions->reply->toPlainText());
    if (body.isEmpty() || m_working || !m_session)
        co_return;
    m_working = true;
    refresh();
    const QString obsId = m_source.obsId;
    auto sent = co_await leftToFinish([&] { return MailClient(*m_session).quickReply(obsId, body); });
    if (sent) {
        m_actions->reply->clear();
        m_replying = false;
        const QString name = SenderName::display(m_email ? m_email->from : QStringLiteral("them"));
        setAnswer(QStringLiteral("Sent to %1.").arg(name));
    } else {
        setAnswer(QStringLiteral("That didn't send. Try again."));
    }
    m_working = false;
    refresh();
}

void EmailReader::muteSender() { m_scope.start(muteSenderTask()); }

// Mutes everything from the sender: passing no phrase is what sets this apart from muteKindTask().
ScopedTask EmailReader::muteSenderTask()
{
    if (!m_email || m_email->from.isEmpty() || !m_session)
        co_return;
    const QString from = m_email->from;
    auto muted = co_await leftToFinish([&] { return MailClient(*m_session).mute(from, std::nullopt); });
    // The question goes away whether or not the request succeeded; the answer tells which.
    m_confirmingMute = false;
    setAnswer(muted ? QStringLiteral("Muted %1. Their mail is still read and searchable \u2014 it just won't "
                                     "interrupt you.")
                          .arg(muted->muted)
                    : QStringLiteral("Couldn't mute that sender."));
    refresh();
}

void EmailReader::muteKind() { m_scope.start(muteKindTask()); }

ScopedTask EmailReader::muteKindTask()
{
    const QString phrase = TextTrim::spacesTabsAndLineBreaks(m_actions->kindPhrase->text());
    // A phrase under three characters is not sent, and the panel stays open: "ab" does nothing,
    // "abc" goes through.
    if (TextTrim::characterCount(phrase) < 3 || !m_email || !m_session)
        co_return;
    // The panel closes before the request, unlike the sender question, which stays until the
    // result is in.
    m_mutingKind = false;
    refresh();
    const QString from = m_email->from;
    auto muted = co_await leftToFinish([&] { return MailClient(*m_session).mute(from, phrase); });
    // The count decides the wording: 0 cleared gives just "Muted" and the name, while 4 adds "and
    // cleared 4 already waiting".
    if (!muted)
        setAnswer(QStringLiteral("Couldn't mute those."));
    else if (muted->cleared < 1)
        setAnswer(QStringLiteral("Muted %1.").arg(muted->muted));
    else
        setAnswer(QStringLiteral("Muted %1 \u2014 and cleared %2 already waiting.")
                      .arg(muted->muted, QString::number(muted->cleared)));
    refresh();
}

void EmailReader::dismissNotification() { m_scope.start(dismissNotificationTask()); }

// The result is not looked at: the dialog closes whether the request succeeds or fails, and at
// once when there is no session.
ScopedTask EmailReader::dismissNotificationTask()
{
    if (m_session) {
        const QString id = m_source.obsId;
        co_await leftToFinish([&] { return MailClient(*m_session).dismiss(id); });
    }
    accept();
}

// Acting and replying exclude each other, so opening one closes the other. The earlier answer is
// dropped either way.
void EmailReader::toggleActing()
{
    m_acting = !m_acting;
    m_replying = false;
    setAnswer(std::nullopt);
    // Refreshing first shows the row before the focus goes into its field.
    refresh();
    if (m_acting)
        m_actions->instruction->setFocus();
}

// The mirror of toggleActing(). Closing the panel this way keeps the typed text, whereas
// cancelReply() discards it.
void EmailReader::toggleReplying()
{
    m_replying = !m_replying;
    m_acting = false;
    setAnswer(std::nullopt);
    refresh();
    if (m_replying)
        m_actions->reply->setFocus();
}

// Only puts the question; the request is made when "yes" is clicked.
void EmailReader::askMuteSender()
{
    m_confirmingMute = true;
    refresh();
}

void EmailReader::cancelMuteSender()
{
    m_confirmingMute = false;
    refresh();
}

// Offers a phrase drawn from the subject and sender. The user may edit it, and muteKindTask()
// reads the field as it then stands.
void EmailReader::proposeKind()
{
    m_actions->kindPhrase->setText(
        subjectStem(m_email ? m_email->subject : QString(), m_email ? m_email->from : QString()));
    m_mutingKind = true;
    refresh();
}

void EmailReader::cancelKind()
{
    m_mutingKind = false;
    refresh();
}

void EmailReader::cancelReply()
{
    m_replying = false;
    m_actions->reply->clear();
    refresh();
}

void EmailReader::openOriginal()
{
    const std::optional<QUrl> link = webMailLink();
    if (!link)
        return;
    // The link has to pass the outside address check as well; if that yields no address, nothing
    // opens. Full encoding keeps its escapes intact through the conversion to text.
    if (const std::optional<QUrl> address = OutsideAddress::web(link->toString(QUrl::FullyEncoded)))
        m_opener.openAt(*address, m_actions->openOriginal);
}

// No answer hides the box, while an empty string is still an answer and leaves it visible. Before
// showEmail() there is no box, and the text just waits in m_answer.
void EmailReader::setAnswer(std::optional<QString> answer)
{
    m_answer = std::move(answer);
    if (m_answerBox) {
        m_answerBox->setText(m_answer.value_or(QString()));
        m_answerBox->setVisible(m_answer.has_value());
    }
}

void EmailReader::refreshAttachments()
{
    // This fallback must match the one in fileTask(), or a file would go into a folder other than
    // the one the picker shows.
    const QString chosen = m_chosenFolder.value_or(m_folders.isEmpty() ? QString() : m_folders.first().id);
    for (AttachmentRow* row : m_rows)
        row->present(m_folders, chosen, m_filing == row->name());
}

// Brings every control in line with the state fields. It runs on each keystroke and also before
// there is an email, so it must cope with m_email and m_answerBox being empty.
void EmailReader::refresh()
{
    m_titleLabel->setText(title());
    OutsideText::setToolTip(m_titleLabel, title());
    setWindowTitle(outsideWindowTitle(title()));
    if (m_loading)
        m_middle->setCurrentIndex(0);
    else if (m_email && m_middle->currentWidget() != m_scroll) {
        // Reached only when the page changes, so later refreshes don't pull the focus out of a
        // field being typed in.
        m_middle->setCurrentWidget(m_scroll);
        // The email is what a keyboard user reads first (arrows scroll it);
        // Tab goes on to the links and actions.
        if (!focusWidget() || focusWidget() == this)
            m_scroll->setFocus(Qt::OtherFocusReason);
    } else if (!m_email) {
        m_failure->setText(m_problem.value_or(QStringLiteral("Couldn't open that email.")));
        m_middle->setCurrentIndex(2);
    }
    if (m_answerBox)
        m_answerBox->setVisible(m_answer.has_value());
    refreshAttachments();

    ReaderActions* a = m_actions;
    a->actRow->setVisible(m_acting);
    // Both doors follow the one m_working flag, so an instruction under way also shows a spinner
    // on Send and disables it.
    a->doIt->setWorking(m_working);
    a->doIt->setEnabled(!m_working && hasText(a->instruction->text()));
    const QString name = senderDisplay();
    a->kindPanel->setVisible(m_mutingKind);
    a->kindPrompt->setText(
        QStringLiteral("Stop notifying me about emails from %1 whose subject contains:").arg(name));
    a->replyPanel->setVisible(m_replying);
    a->replyPlaceholder->setVisible(a->reply->toPlainText().isEmpty());
    a->send->setWorking(m_working);
    a->send->setEnabled(!m_working && hasText(a->reply->toPlainText()));
    a->openOriginal->setVisible(webMailLink().has_value());
    // The kind button hides while either mute panel is open, the sender button only while its own
    // question is.
    a->muteKind->setVisible(!m_confirmingMute && !m_mutingKind);
    a->muteSender->setVisible(!m_confirmingMute);
    a->muteQuestion->setText(QStringLiteral("Mute %1?").arg(name));
    a->muteQuestion->setVisible(m_confirmingMute);
    a->yesMute->setVisible(m_confirmingMute);
    a->cancelMute->setVisible(m_confirmingMute);
}

// Makes Control+Return send the reply; a plain Return goes on to the field as a line break. By
// default, Qt on macOS reports the Command key as this modifier.
bool EmailReader::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_actions->reply
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && key->modifiers().testFlag(Qt::ControlModifier)) {
            // Qt first offers the key as a ShortcutOverride. Accepting that keeps a shortcut from
            // taking it, and it then arrives as the KeyPress, which alone sends, so one press
            // doesn't send twice.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                sendQuickReply();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void EmailReader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    WexaBackground::paint(painter, rect());
}

} // namespace wexa

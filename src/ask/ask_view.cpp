/*
 * Joins the composer, the conversation and the list of turns into one section. send() passes the
 * draft to the Conversation, whose questionAccepted signal moves the attached files into
 * m_outgoing and m_inFlight; the function given to the Conversation then takes m_outgoing and
 * starts ask(), which reads the files and calls the service. This needs questionAccepted to come
 * before that function is called. Replies return as signals that fill the list, and refresh()
 * brings the send button and the typed example in line with the current state.
 */
#include "ask/ask_view.h"

#include "ask/ask_opening.h"
#include "ask/attach_look.h"
#include "ask/attachment.h"
#include "ask/attachment_chip.h"
#include "ask/composer_edit.h"
#include "ask/conversation.h"
#include "ask/conversation_list.h"
#include "ask/example_typewriter.h"
#include "client/ask_client.h"
#include "client/session.h"
#include "core/clock.h"
#include "platform/dialog_file_chooser.h"
#include "ui/card_look.h"
#include "ui/door.h"
#include "ui/flow_layout.h"
#include "ui/gold_spinner.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace wexa {

namespace {

// Created at first use and kept until the program ends, so the reference an AskView holds stays
// valid.
FileChooser& desktopChooser()
{
    static DialogFileChooser chooser;
    return chooser;
}

constexpr int kBarWidth = 900;
constexpr int kSendWidth = 84;

// The rounded field around the text editor; a click on its padding puts the
// focus in the editor.
class EditorBox : public QWidget {
public:
    // Adding the editor to the layout also makes this box its parent.
    EditorBox(ComposerEdit* editor, QWidget* parent)
        : QWidget(parent)
        , m_editor(editor)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(14, 11, 14, 11);
        layout->addWidget(editor);
        // The box takes the height its layout asks for, the editor's plus the padding, and grows
        // only sideways.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintCard(painter, rect(), { 12, QColor::fromRgbF(1, 1, 1, 0.03f), WexaMacTheme::border() });
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        m_editor->setFocus(Qt::MouseFocusReason);
        // Accepted so that the click doesn't travel on to the parent widget.
        event->accept();
    }

private:
    ComposerEdit* m_editor;
};

// Stretches of 1, 100 and 1 give the column nearly the whole width until it reaches its maximum;
// the rest is then shared by the sides. At 1100 pixels a column limited to 900 has 100 on each
// side. The returned row has no parent, so the caller must add it to a layout.
QHBoxLayout* centredColumn(QWidget* column)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(column, 100);
    row->addStretch(1);
    return row;
}

} // namespace

const QString AskView::kEmptyAnswer = QStringLiteral("I finished, but I can't tell you what changed.");
const QString AskView::kChooserPrompt = QStringLiteral("Give it to Wexa");

AskView::AskView(Session& session, UrlOpener& opener, QWidget* parent)
    : AskView(session, opener, Options {}, parent)
{
}

// Widgets made here without a parent get one when they are added to the opening's scroll area,
// m_area or the composer bar.
AskView::AskView(Session& session, UrlOpener& opener, Options options, QWidget* parent)
    : QWidget(parent)
    , m_clock(options.clock ? *options.clock : Clock::real())
    , m_chooser(options.chooser ? *options.chooser : desktopChooser())
    , m_area(new QStackedWidget(this))
    , m_opening(new AskOpening)
    , m_list(new ConversationList(m_clock, opener))
    , m_composer(new ComposerEdit)
    , m_attach(new IconButton(QStringLiteral("paperclip"), QStringLiteral("Attach a document"), attachLook()))
    , m_send(new Door(Door::Look::Gold, QStringLiteral("Ask")))
{
    m_conversation = new Conversation(
        { kHistory, kEmptyAnswer, true },
        [this, session = QPointer<Session>(&session)](QString question, QList<Turn> history) {
            // Taking the files out of m_outgoing leaves it empty, so they go with this question
            // and not with the next one too.
            return ask(session, question, history, std::exchange(m_outgoing, {}));
        },
        opener, this);
    // The condition is the same as in showsExample(); the two must change together.
    m_typewriter = new ExampleTypewriter(
        m_clock,
        [this] { return m_composer->draft().isEmpty() && m_conversation->turns().isEmpty() && !m_writing; },
        options.jitter, this);

    auto* openingArea = new QScrollArea;
    openingArea->setFrameShape(QFrame::NoFrame);
    openingArea->setWidgetResizable(true);
    openingArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    openingArea->viewport()->setAutoFillBackground(false);
    openingArea->setWidget(m_opening);
    // The window's background shows through.
    m_opening->setAutoFillBackground(false);
    // Added first, the opening is the page shown until turnAppended() switches to the list.
    m_area->addWidget(openingArea);
    m_area->addWidget(m_list);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_area, 1);
    layout->addWidget(buildComposerBar());

    connect(m_opening, &AskOpening::suggestionChosen, this, [this](const QString& text) {
        m_composer->setPlainText(text);
        // Sent from the event loop and not from within the opening's own signal, since the first
        // turn takes the opening down.
        QTimer::singleShot(0, this, &AskView::send);
    });
    connect(m_composer, &ComposerEdit::submitted, this, &AskView::send);
    connect(m_send, &Door::clicked, this, &AskView::send);
    connect(m_attach, &IconButton::clicked, this, &AskView::attach);
    connect(m_composer, &ComposerEdit::textChanged, this, &AskView::refresh);
    connect(m_composer, &ComposerEdit::focusChanged, this, [this](bool focused) {
        m_writing = focused;
        refresh();
    });
    connect(m_typewriter, &ExampleTypewriter::typedChanged, this, &AskView::refresh);
    connect(m_typewriter, &ExampleTypewriter::caretChanged, this, &AskView::refresh);

    connect(m_conversation, &Conversation::questionAccepted, this, [this] {
        // The files go with this question (see ask()) and come back if it fails.
        m_outgoing = m_attached;
        // m_outgoing is emptied as soon as the question is put, so this second copy is what
        // questionReturned gives back.
        m_inFlight = m_attached;
        // Empties m_attached, so it must come after both copies.
        setAttached({});
        m_composer->clear();
    });
    connect(m_conversation, &Conversation::turnAppended, this, [this](int index) {
        m_list->append(m_conversation->turns().at(index));
        turnAppended();
    });
    connect(m_conversation, &Conversation::thinkingChanged, this, [this](bool thinking) {
        m_list->setThinking(thinking);
        // Files can be given back only while m_inFlight holds them, so questionReturned has to
        // arrive before thinking ends.
        if (!thinking)
            m_inFlight.clear();
        m_list->scrollToEnd();
        refresh();
    });
    connect(m_conversation, &Conversation::questionReturned, this, [this](const QString& question) {
        m_composer->setPlainText(question);
        // setPlainText() leaves the cursor at the start; the user carries on from the end.
        m_composer->moveCursor(QTextCursor::End);
        // Files attached while the question was pending are kept after the returned ones: a and b
        // returned with c added since give a, b, c.
        setAttached(m_inFlight + m_attached);
    });
    refresh();
}

AskView::~AskView() = default;

AskOpening* AskView::opening() const { return m_opening; }

QWidget* AskView::buildComposerBar()
{
    auto* bar = new QWidget;
    auto* layout = new QVBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* divider = new QWidget(bar);
    divider->setFixedHeight(1);
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(
        QStringLiteral("background: %1;").arg(WexaMacTheme::border().name(QColor::HexArgb)));
    layout->addWidget(divider);

    auto* column = new QWidget(bar);
    column->setMaximumWidth(kBarWidth);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(20, 14, 20, 14);
    stack->setSpacing(10);

    m_attachments = new QWidget(column);
    m_attachmentChips = new FlowLayout(8, m_attachments);
    QSizePolicy chipsPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Marks the height as depending on the width, so that the column can make room when a narrower
    // bar needs more rows of chips.
    chipsPolicy.setHeightForWidth(true);
    m_attachments->setSizePolicy(chipsPolicy);
    m_attachments->hide();
    stack->addWidget(m_attachments);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(m_attach, 0, Qt::AlignVCenter);
    row->addWidget(new EditorBox(m_composer, column), 1, Qt::AlignVCenter);
    m_send->setFixedWidth(kSendWidth);
    m_send->setLabelFont(WexaMacTheme::font(13.5, QFont::DemiBold));
    row->addWidget(m_send, 0, Qt::AlignVCenter);
    stack->addLayout(row);

    layout->addLayout(centredColumn(column));
    return bar;
}

// Spaces are trimmed only for this test; send() passes the draft on as typed.
bool AskView::isReady() const
{
    return !m_composer->draft().trimmed().isEmpty() && !m_conversation->isThinking();
}

bool AskView::showsExample() const
{
    return m_composer->draft().isEmpty() && m_conversation->turns().isEmpty() && !m_writing;
}

// The editor's submitted signal comes here without asking isReady(), which governs just the
// button, so blank or early text is left to Conversation::send() to turn down.
void AskView::send() { m_conversation->send(m_composer->draft()); }

// chooseFiles() uses members after its wait, so m_tasks owns it and ends it before those members
// are destroyed.
void AskView::attach() { m_tasks.start(chooseFiles()); }

ScopedTask AskView::chooseFiles()
{
    const QList<QUrl> chosen = co_await m_chooser.chooseFiles(kChooserPrompt);
    if (chosen.isEmpty())
        co_return;
    // The limit is per choice, not in total: with 4 files attached, choosing 8 adds the first 6
    // and makes 10. first() must not be given more than the list holds, hence the minimum.
    // m_attached is read after the wait, so chips removed meanwhile stay removed.
    setAttached(m_attached + chosen.first(std::min<qsizetype>(chosen.size(), kFilesPerChoice)));
}

// Static, with everything taken by value, so it doesn't touch the view after a wait.
QCoro::Task<Result<Answer, ServiceFailure>> AskView::ask(
    QPointer<Session> session, QString question, QList<Turn> history, QList<QUrl> files)
{
    QList<AskClient::Upload> uploads;
    for (const QUrl& file : files) {
        std::optional<AskClient::Upload> upload = Attachment::read(file);
        // One unreadable file fails the whole question before anything is sent. Files are read
        // when the question is asked, not when they are attached, so one moved or deleted in
        // between ends up here.
        if (!upload)
            co_return fail(ServiceFailure::server(QStringLiteral("Couldn't read %1.").arg(file.fileName())));
        uploads.append(std::move(*upload));
    }
    if (!session)
        co_return fail(ServiceFailure::signedOut());
    co_return co_await AskClient(*session).ask(question, history, std::nullopt, std::nullopt, uploads);
}

// The one place that changes m_attached, so that the chips match it: they are thrown away and
// rebuilt at every change.
void AskView::setAttached(QList<QUrl> files)
{
    m_attached = std::move(files);
    while (QLayoutItem* item = m_attachmentChips->takeAt(0)) {
        if (QWidget* chip = item->widget()) {
            // Hidden at once, because the deletion waits for the event loop. It has to wait: a
            // removal starts inside the chip's own clicked signal.
            chip->hide();
            chip->deleteLater();
        }
        delete item;
    }
    for (int index = 0; index < m_attached.size(); ++index) {
        auto* chip = new AttachmentChip(m_attached.at(index), m_attachments);
        m_attachmentChips->addWidget(chip);
        chip->show();
        // The captured index stays right because each change makes new chips. Removing index 1
        // from a, b, c leaves a, c, and the new chip for c carries index 1.
        connect(chip, &AttachmentChip::clicked, this, [this, index] {
            QList<QUrl> remaining = m_attached;
            remaining.removeAt(index);
            setAttached(remaining);
        });
    }
    m_attachments->setVisible(!m_attached.isEmpty());
}

void AskView::turnAppended()
{
    // With a turn the examples never come back: their timers can stop.
    m_typewriter->stop();
    // True for the first turn only; afterwards the pointer is null, as opening() promises.
    if (m_opening) {
        m_area->setCurrentWidget(m_list);
        m_opening->hide();
        m_opening->deleteLater();
        m_opening = nullptr;
    }
    m_list->scrollToEnd();
    refresh();
}

// Safe to repeat, as it must be: it runs for each typed example character and caret change. The
// button's content records whether the spinner is there, so one is made only when thinking starts.
void AskView::refresh()
{
    const bool thinking = m_conversation->isThinking();
    m_send->setEnabled(isReady());
    if (thinking && !m_send->content())
        m_send->setContent(new GoldSpinner(14, 2, true));
    else if (!thinking && m_send->content())
        m_send->setContent(nullptr);
    m_composer->setExample(showsExample(), m_typewriter->typed(), m_typewriter->caretOn());
}

void AskView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Coming back to an empty conversation starts the examples again; hideEvent() stops them so
    // that no timers run for an unseen section.
    if (m_conversation->turns().isEmpty())
        m_typewriter->start();
}

void AskView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_typewriter->stop();
}

} // namespace wexa

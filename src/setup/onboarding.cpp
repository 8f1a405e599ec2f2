/*
 * Runs the first-run flow on two nested stacks: the outer one holds the scrolling mail set-up at
 * index 0 and the block of computer pages at index 1, and an inner one inside that block holds the
 * three pages. Control moves forward only: the mail set-up's done callback switches the outer
 * stack, then both page buttons call advance, which raises m_step and has showStep redraw what
 * depends on it. What the pages say about the computer comes from MachineState, whose change
 * signals run the follow methods; these read its state afresh rather than keep a copy. The widgets
 * must all exist before the first follow and showStep calls, because those use them without null
 * tests.
 */
#include "setup/onboarding.h"

#include "agent/machine_state.h"
#include "platform/hotkey_route.h"
#include "setup/mail_setup.h"
#include "setup/progress_dots.h"
#include "setup/setup_blocks.h"
#include "setup/setup_looks.h"
#include "ui/dot.h"
#include "ui/elided_label.h"
#include "ui/theme_label.h"
#include "ui/wexa_background.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSettings>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace wexa {

namespace {

// The two title and text pairs belong to page 0. buildPages puts in the connected pair, and
// followMachine picks the right one before the constructor ends.
const QString kConnectedTitle = QStringLiteral("This computer is connected");
const QString kConnectedText = QStringLiteral("Wexa can now reach this machine when you ask it to \u2014 "
                                              "from here, from your phone, or from the web. It can't "
                                              "see anything on it yet; that's the next two screens.");
const QString kNotConnectedTitle = QStringLiteral("This computer isn't connected yet");
const QString kNotConnectedText = QStringLiteral(
    "Wexa can't reach this machine until it is connected. You can connect it later in Settings, under This "
    "computer, with a code from Wexa \u2014 the next two screens still apply.");

// The padding goes to the left and right margins only: the page buttons use 20 and Next uses 24,
// so only the room beside the text differs.
CapsuleButton::Look goldLook(int padding)
{
    return SetupLooks::goldCapsule(WexaMacTheme::font(13, QFont::DemiBold), WexaMacTheme::obsidian(),
        QMargins(padding, 0, padding, 0), 40, 10);
}

// The flow's root: the window background behind everything.
class Backdrop : public WexaBackground {
public:
    using WexaBackground::WexaBackground;
};

} // namespace

// The route's phrase opens the sentence here, so its first letter is raised: "the key" would
// become "The key".
QString Onboarding::hotkeyText()
{
    QString reach = HotkeyRoute::instance().inSentence();
    // An empty phrase has no first character to index, so it skips the capital.
    if (!reach.isEmpty())
        reach[0] = reach[0].toUpper();
    return reach + QStringLiteral(" reaches Wexa from inside any app \u2014 a PDF, Mail, a spreadsheet.");
}

// session, opener and clock are only handed on to MailSetup; this class keeps the machine and the
// done callback. The machine is held by reference and must outlive the widget.
Onboarding::Onboarding(MachineState& machine, Session& session, UrlOpener& opener, Clock& clock,
    std::function<void()> done, QWidget* parent)
    : QWidget(parent)
    , m_machine(machine)
    , m_done(std::move(done))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* backdrop = new Backdrop(this);
    outer->addWidget(backdrop);
    m_stack = new QStackedLayout(backdrop);

    // The mail set-up scrolls when its stage is taller than the window.
    auto* mailScroll = new QScrollArea(backdrop);
    // Lets the page grow to the size of the viewport, which gives the stretches around the set-up
    // room to centre it. Without this the page would stay at its own size in the top left corner.
    mailScroll->setWidgetResizable(true);
    mailScroll->setFrameShape(QFrame::NoFrame);
    mailScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mailScroll->viewport()->setAutoFillBackground(false);
    auto* mailPage = new QWidget(mailScroll);
    mailPage->setAutoFillBackground(false);
    auto* mailLayout = new QVBoxLayout(mailPage);
    mailLayout->setContentsMargins(40, 40, 40, 40);
    mailLayout->addStretch(1);
    // The callback is the only way out of the mail set-up: mailDone runs when MailSetup calls it,
    // and nothing here polls the set-up's stage.
    m_mail = new MailSetup(
        session, opener, clock, [this] { mailDone(); }, mailPage);
    // Centred by stretches, not by an alignment: an aligned item's height is
    // worked out for the whole width of the page, not for the set-up's own,
    // so its wrapped texts and fields would get less than they need.
    auto* mailRow = new QHBoxLayout;
    mailRow->addStretch(1);
    mailRow->addWidget(m_mail);
    mailRow->addStretch(1);
    mailLayout->addLayout(mailRow);
    mailLayout->addStretch(1);
    mailScroll->setWidget(mailPage);
    // The order of these two calls fixes the indexes: the mail set-up is 0, and mailDone switches
    // to 1 for the pages.
    m_stack->addWidget(mailScroll);
    m_stack->addWidget(buildPages());
    m_stack->setCurrentIndex(0);

    // The slots take no arguments and read everything again from the machine, so several changes
    // in a row or a repeated signal end in the same correct display.
    connect(&m_machine, &MachineState::credentialsChanged, this, &Onboarding::followMachine);
    connect(&m_machine, &MachineState::foldersChanged, this, &Onboarding::followFolders);
    connect(&m_machine, &MachineState::toolsChanged, this, &Onboarding::followTools);
    // The signals report later changes only, so each slot is run once by hand to fill in the state
    // the machine already has.
    followMachine();
    followFolders();
    followTools();
    showStep();
}

// Makes the dots, the three pages and the button row, in that order from top to bottom. It creates
// most of the widgets that the follow methods and showStep use, so it has to run before them, and
// only once.
QWidget* Onboarding::buildPages()
{
    auto* pages = new QWidget;
    auto* column = new QVBoxLayout(pages);
    column->setContentsMargins(40, 28, 40, 30);
    column->setSpacing(0);
    m_dots = new ProgressDots(pages);
    column->addWidget(m_dots, 0, Qt::AlignHCenter);

    auto* holder = new QWidget(pages);
    // A fixed width gives the wrapped texts one line length whatever the window's width, so their
    // heights stay the same when it is resized.
    holder->setFixedWidth(460);
    // Must exist before the first call of page(), which adds each page to it.
    m_pages = new QStackedLayout(holder);

    // The pages are made in the order 0, 1, 2, since page() appends to the stack while m_step
    // later picks a page by that index.
    QWidget* connected = page(0, kConnectedTitle, kConnectedText);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    nameRow->addStretch(1);
    m_connectedDot = new Dot(7, WexaMacTheme::border(), connected);
    nameRow->addWidget(m_connectedDot);
    m_machineName
        = themeLabel(QString(), WexaMacTheme::font(13, QFont::Medium), WexaMacTheme::ivory(), connected);
    nameRow->addWidget(m_machineName);
    nameRow->addStretch(1);
    // The cast holds because page() gives each page a QVBoxLayout; another layout type there would
    // break this and the casts below.
    static_cast<QVBoxLayout*>(connected->layout())->addSpacing(4);
    static_cast<QVBoxLayout*>(connected->layout())->addLayout(nameRow);

    QWidget* folders = page(1, QStringLiteral("Where may Wexa look?"),
        QStringLiteral(
            "Pick a folder and Wexa can find and read what's inside it \u2014 a contract you never emailed, "
            "last year's accounts, the file that only exists here. It sees nowhere else on this "
            "computer."));
    auto* foldersColumn = static_cast<QVBoxLayout*>(folders->layout());
    foldersColumn->addSpacing(4);
    m_folderButton = new CapsuleButton(QStringLiteral("Choose a folder"), goldLook(20), folders);
    foldersColumn->addWidget(m_folderButton, 0, Qt::AlignHCenter);
    // The folder lines get a layout of their own, so followFolders can empty it without touching
    // the title, text and button above.
    m_folderList = new QVBoxLayout;
    m_folderList->setSpacing(4);
    foldersColumn->addLayout(m_folderList);
    // The result of the request is not used here. The button's text and the list change when
    // foldersChanged arrives, so a request that grants nothing leaves the page as it was.
    connect(m_folderButton, &QAbstractButton::clicked, this,
        [this] { m_tasks.spawn([this]() -> ScopedTask { co_await m_machine.grantFolder(); }); });

    QWidget* tools = page(2, QStringLiteral("What may Wexa use?"),
        QStringLiteral(
            "A tool is anything you already use \u2014 an accounting package's API, a command you run, a "
            "service with a key. You give Wexa one at a time, and it can use those and nothing else."));
    auto* toolsColumn = static_cast<QVBoxLayout*>(tools->layout());
    toolsColumn->addSpacing(2);
    QLabel* hotkey = SetupBlocks::wrapped(
        hotkeyText(), WexaMacTheme::font(12, QFont::Medium), WexaMacTheme::goldBright(), tools);
    // The label is the connection's context object, so Qt drops the connection when the label is
    // destroyed and the captured pointer is not used after that.
    connect(
        &HotkeyRoute::instance(), &HotkeyRoute::changed, hotkey, [hotkey] { hotkey->setText(hotkeyText()); });
    hotkey->setAlignment(Qt::AlignHCenter);
    toolsColumn->addWidget(hotkey);
    toolsColumn->addSpacing(2);
    QColor later = WexaMacTheme::secondary();
    // Scales the colour's own opacity instead of replacing it: an opaque colour goes from 1.0 to
    // 0.8, one at 0.5 goes to 0.4.
    later.setAlphaF(later.alphaF() * 0.8f);
    QLabel* laterLabel
        = SetupBlocks::wrapped(QStringLiteral("Most people add these later, once they've seen Wexa work."),
            WexaMacTheme::font(12), later, tools);
    laterLabel->setAlignment(Qt::AlignHCenter);
    toolsColumn->addWidget(laterLabel);
    toolsColumn->addSpacing(4);
    m_toolButton = new CapsuleButton(QStringLiteral("Add a tool"), goldLook(20), tools);
    toolsColumn->addWidget(m_toolButton, 0, Qt::AlignHCenter);
    // As with folders, the page changes through toolsChanged and not when this task ends.
    connect(m_toolButton, &QAbstractButton::clicked, this,
        [this] { m_tasks.spawn([this]() -> ScopedTask { co_await m_machine.addTool(); }); });

    // Each page is centred in the height between the dots and the buttons.
    for (int i = 0; i < m_pages->count(); ++i) {
        // This runs after the pages are filled: a widget added later would land below the closing
        // stretch and push the content off centre.
        auto* pageColumn = static_cast<QVBoxLayout*>(m_pages->widget(i)->layout());
        pageColumn->insertStretch(0, 1);
        pageColumn->addStretch(1);
    }
    // The stretch factor gives the holder all the spare height, which keeps the dots at the top
    // and the buttons at the bottom on each page.
    column->addWidget(holder, 1, Qt::AlignHCenter);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    m_skip = new TextButton(
        QStringLiteral("Skip"), SetupLooks::link(WexaMacTheme::font(12), WexaMacTheme::secondary()), pages);
    // With a fixed policy the link takes exactly its size hint, so showStep has to announce a new
    // hint when the text changes.
    m_skip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    buttons->addWidget(m_skip);
    m_next = new CapsuleButton(QStringLiteral("Next"), goldLook(24), pages);
    buttons->addWidget(m_next);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // Both buttons do the same thing. Skipping is not recorded anywhere, and on the last page
    // either one finishes the flow.
    connect(m_skip, &QAbstractButton::clicked, this, &Onboarding::advance);
    connect(m_next, &QAbstractButton::clicked, this, &Onboarding::advance);
    return pages;
}

// Makes the part the pages share, a title over a wrapped text, and returns it for the caller to
// add to. The step must equal the number of pages made so far, because it is the insert position
// in both label lists while the stack simply appends.
QWidget* Onboarding::page(int step, const QString& title, const QString& description)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    QLabel* titleLabel = themeLabel(title, WexaMacTheme::titleFont(26), WexaMacTheme::ivory(), page);
    titleLabel->setAlignment(Qt::AlignHCenter);
    column->addWidget(titleLabel);
    QLabel* text
        = SetupBlocks::wrapped(description, WexaMacTheme::font(13.5), WexaMacTheme::secondary(), page);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    m_titles.insert(step, titleLabel);
    m_descriptions.insert(step, text);
    // The page is created without a parent; adding it to the stack gives it to the holder, which
    // then owns it.
    m_pages->addWidget(page);
    return page;
}

// Reads the lines back from the layout, so the result matches what is shown, in the same order.
// The pointers last until the next followFolders, which deletes the lines.
QList<ElidedLabel*> Onboarding::folderLines() const
{
    QList<ElidedLabel*> lines;
    for (int i = 0; i < m_folderList->count(); ++i) {
        // A layout item without a widget gives null, which the cast passes on as null, so it is
        // left out.
        if (auto* line = dynamic_cast<ElidedLabel*>(m_folderList->itemAt(i)->widget()))
            lines.append(line);
    }
    return lines;
}

// m_step is still 0 unless advance was called earlier, so the flow normally goes on at the
// connection page.
void Onboarding::mailDone()
{
    m_mailDone = true;
    m_stack->setCurrentIndex(1);
}

// Steps 0 and 1 move on by one page. At step 2 the flow ends instead and m_step stays 2, so it
// never runs past the last page's index.
void Onboarding::advance()
{
    if (m_step >= 2) {
        // Stored before the callback, so code run by m_done already finds the flow marked as
        // finished.
        QSettings().setValue(kOnboardedKey, true);
        if (m_done)
            m_done();
        // Nothing touches this object after the callback, which may close or delete the widget.
        return;
    }
    ++m_step;
    showStep();
}

// Brings the dots, the page and both button texts in line with m_step. Steps 0 and 1 read "Skip"
// and "Next", step 2 reads "Do this later" and "Finish".
void Onboarding::showStep()
{
    m_dots->setStep(m_step);
    m_pages->setCurrentIndex(m_step);
    m_skip->setText(m_step < 2 ? QStringLiteral("Skip") : QStringLiteral("Do this later"));
    // The new text has another width, so the layout is told to ask for the size hint again;
    // otherwise the button could keep its old width.
    m_skip->updateGeometry();
    m_next->setText(m_step < 2 ? QStringLiteral("Next") : QStringLiteral("Finish"));
    m_next->updateGeometry();
}

// The first page tells the pairing as it is, and follows it.
void Onboarding::followMachine()
{
    // Having credentials is the whole test: the page tells whether the computer is paired, not
    // whether it can be reached at this moment.
    const bool paired = m_machine.credentials().has_value();
    m_titles.value(0)->setText(paired ? kConnectedTitle : kNotConnectedTitle);
    m_descriptions.value(0)->setText(paired ? kConnectedText : kNotConnectedText);
    m_connectedDot->setColor(paired ? WexaMacTheme::good() : WexaMacTheme::border());
    // The name is shown in both cases; the dot's colour beside it tells them apart.
    m_machineName->setText(m_machine.machineName());
}

// Rebuilds the list from nothing on each change, so removed, added and reordered folders need no
// separate handling.
void Onboarding::followFolders()
{
    m_folderButton->setText(
        m_machine.folders().isEmpty() ? QStringLiteral("Choose a folder") : QStringLiteral("Add another"));
    m_folderButton->updateGeometry();
    // takeAt hands over the item and returns null once the layout is empty, which ends the loop.
    // The item does not own its widget, so both are deleted; without the first delete the old line
    // would stay on the page.
    while (QLayoutItem* item = m_folderList->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString& folder : m_machine.folders()) {
        // The button's parent is the folders page, so the new line belongs to that page too.
        auto* line = new ElidedLabel(m_folderButton->parentWidget());
        line->setFont(WexaMacTheme::font(11));
        QPalette palette = line->palette();
        palette.setColor(QPalette::WindowText, WexaMacTheme::goldBright());
        line->setPalette(palette);
        line->setAlignment(Qt::AlignHCenter);
        line->setFullText(folder);
        m_folderList->addWidget(line);
    }
}

// Only the button tells that tools exist; the page does not list them.
void Onboarding::followTools()
{
    m_toolButton->setText(
        m_machine.tools().isEmpty() ? QStringLiteral("Add a tool") : QStringLiteral("Add another"));
    m_toolButton->updateGeometry();
}

} // namespace wexa

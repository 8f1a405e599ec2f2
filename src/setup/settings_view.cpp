/*
 * Shows a list of settings sections beside the chosen one, loads the settings in one request when
 * the view is shown, and saves each section by itself. Showing the view returns it to General,
 * swaps in a new signature section and starts a load; the reply fills the fields and turns from
 * the spinner to the page. Saving stays disabled until a load has succeeded, since a save sends
 * whatever the fields hold. Loads and saves run as coroutines started through m_tasks, and a
 * counter makes the reply of an overtaken load count for nothing.
 */
#include "setup/settings_view.h"

#include "client/save_order.h"
#include "client/settings_client.h"
#include "client/viewing.h"
#include "setup/context_list.h"
#include "setup/elsewhere_row.h"
#include "setup/save_door.h"
#include "setup/sender_list.h"
#include "setup/settings_field.h"
#include "setup/settings_sidebar_row.h"
#include "setup/this_computer_section.h"
#include "setup/wexa_address_card.h"
#include "ui/card.h"
#include "ui/divider_line.h"
#include "ui/door.h"
#include "ui/ghost_button.h"
#include "ui/gold_spinner.h"
#include "ui/main_window_bindings.h"
#include "ui/scroll_page.h"
#include "ui/section_message.h"
#include "ui/split_pane.h"
#include "ui/theme_label.h"
#include "ui/wexa_background.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace wexa {

namespace {

const QString kLoadFailed = QStringLiteral("Couldn't load your settings.");

QJsonArray textArray(const QStringList& texts)
{
    QJsonArray array;
    for (const QString& text : texts)
        array.append(text);
    return array;
}

// The sections one above the other, sized by the one shown alone: a hidden
// section (This computer is tall) leaves the others no empty room to scroll
// through. QStackedLayout would take the largest of them all, its height for
// a width included.
class ShownSectionLayout : public QStackedLayout {
public:
    using QStackedLayout::QStackedLayout;
    // The hint is raised to the section's own minimum: a hint of 400 by 200 with a minimum height
    // of 300 gives 400 by 300.
    QSize sizeHint() const override
    {
        return currentWidget() ? currentWidget()->sizeHint().expandedTo(currentWidget()->minimumSize())
                               : QSize();
    }
    QSize minimumSize() const override
    {
        return currentWidget() ? currentWidget()->minimumSizeHint().expandedTo(currentWidget()->minimumSize())
                               : QSize();
    }
    bool hasHeightForWidth() const override
    {
        return currentWidget() && currentWidget()->hasHeightForWidth();
    }
    int heightForWidth(int width) const override
    {
        return currentWidget() ? currentWidget()->heightForWidth(width) : -1;
    }
};

} // namespace

SettingsView::SettingsView(
    const SectionContext& context, SignatureSection::EditorFactory makeEditor, QWidget* parent)
    : QWidget(parent)
    , m_services(context)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new SplitPane(Qt::Horizontal, this);
    layout->addWidget(split);
    split->addPane(buildSidebar(), { 240, 210, 300 });
    // buildDetail() makes the first signature section with this factory, so it must be stored
    // before that call.
    m_makeEditor = std::move(makeEditor);
    split->addPane(buildDetail(), { 800 }, 1);
    m_flash = new SectionMessage(context.clock, SectionMessage::Look::notice(), kMessageTime, this);
    m_flash->setAnnouncement(SectionMessage::Announcement::textAsDescription);
    choose(SettingsPage::general);
    updateSaves();
}

QWidget* SettingsView::buildSidebar()
{
    auto* pane = new WexaBackground;
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(2);
    for (const SettingsPage page : kSettingsPages) {
        auto* row = new SettingsSidebarRow(settingsPageTitle(page), pane);
        m_rows.insert(page, row);
        column->addWidget(row);
        connect(row, &QAbstractButton::clicked, this, [this, page] { choose(page); });
    }
    column->addSpacing(10);
    column->addWidget(dividerLine(pane));
    column->addSpacing(10);
    QLabel* caption = themeLabel(
        QStringLiteral("ON THE WEB"), WexaMacTheme::font(9.5, QFont::DemiBold), WexaMacTheme::faint(), pane);
    caption->setContentsMargins(12, 0, 12, 4);
    column->addWidget(caption);
    for (const QString& title : { QStringLiteral("Contact fields"), QStringLiteral("Audit trail"),
             QStringLiteral("Developer keys"), QStringLiteral("Delete account") }) {
        auto* row = new ElsewhereRow(title, QStringLiteral("/settings"), m_services.opener, pane);
        m_webRows.append(row);
        column->addWidget(row);
    }
    column->addStretch(1);
    return pane;
}

QWidget* SettingsView::buildDetail()
{
    auto* pane = new WexaBackground;
    m_detailPages = new QStackedLayout(pane);

    auto* loading = new QWidget(pane);
    auto* loadingLayout = new QVBoxLayout(loading);
    m_spinner = new GoldSpinner(20, 2, false, loading);
    loadingLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    // Added first, so its index is 0, and the scrolling page added at the end is 1. startLoad()
    // and load() switch by these numbers, so the order must stay.
    m_detailPages->addWidget(loading);

    auto* scroll = m_scroll = new ScrollPage(pane);
    m_content = new QWidget(scroll);
    auto* outer = new QHBoxLayout(m_content);
    outer->setContentsMargins(24, 24, 24, 24);
    auto* columnHolder = new QWidget(m_content);
    columnHolder->setMaximumWidth(640);
    auto* column = new QVBoxLayout(columnHolder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    outer->addWidget(columnHolder, 1);
    outer->addStretch(0);

    auto* header = new QVBoxLayout;
    header->setSpacing(4);
    m_title = themeLabel(QString(), WexaMacTheme::titleFont(22), WexaMacTheme::ivory(), columnHolder);
    m_subtitle = themeLabel(QString(), WexaMacTheme::font(12.5), WexaMacTheme::secondary(), columnHolder);
    m_subtitle->setWordWrap(true);
    header->addWidget(m_title);
    header->addWidget(m_subtitle);
    column->addLayout(header);

    m_failure = new Card(CardLook { 10, WexaMacTheme::withAlpha(WexaMacTheme::bad(), 0.08),
                             WexaMacTheme::withAlpha(WexaMacTheme::bad(), 0.35) },
        columnHolder);
    auto* failureRow = new QHBoxLayout(m_failure);
    failureRow->setContentsMargins(14, 10, 10, 10);
    failureRow->setSpacing(12);
    m_failureText = themeLabel(QString(), WexaMacTheme::font(12.5), WexaMacTheme::bad(), m_failure);
    m_failureText->setWordWrap(true);
    failureRow->addWidget(m_failureText, 1);
    m_retry = new GhostButton(QStringLiteral("Try again"), m_failure);
    failureRow->addWidget(m_retry);
    connect(m_retry, &QAbstractButton::clicked, this, &SettingsView::startLoad);
    // Shown by load() when it fails and hidden by the next load that succeeds, so it is still
    // there after a second failure.
    m_failure->hide();
    column->addWidget(m_failure);

    m_sectionStack = new QWidget(columnHolder);
    m_sectionPages = new ShownSectionLayout(m_sectionStack);
    // These three sections last as long as the view. The signature section is added below and
    // replaced at each visit, and This computer is left out until choose() first needs it.
    m_sections.insert(SettingsPage::general, buildGeneral());
    m_sections.insert(SettingsPage::context, buildContext());
    m_sections.insert(SettingsPage::senders, buildSenders());
    for (const SettingsPage page : kSettingsPages) {
        if (QWidget* section = m_sections.value(page))
            m_sectionPages->addWidget(section);
    }
    newSignatureSection();
    column->addWidget(m_sectionStack);
    column->addStretch(1);
    scroll->setPage(m_content);
    m_detailPages->addWidget(scroll);
    return pane;
}

QWidget* SettingsView::buildGeneral()
{
    auto* section = new QWidget;
    // Kept as a member because newAddressCard() puts the address card at its top after a load.
    m_generalLayout = new QVBoxLayout(section);
    m_generalLayout->setContentsMargins(0, 0, 0, 0);
    m_generalLayout->setSpacing(14);
    m_name = new SettingsField(QStringLiteral("What Wexa calls you"), QStringLiteral("Vado"), section);
    m_timezone
        = new SettingsField(QStringLiteral("Timezone"), QStringLiteral("Africa/Johannesburg"), section);
    m_currency = new SettingsField(QStringLiteral("Currency"), QStringLiteral("ZAR"), section);
    m_generalLayout->addWidget(m_name);
    m_generalLayout->addWidget(m_timezone);
    m_generalLayout->addWidget(m_currency);
    m_generalLayout->addSpacing(4);
    m_generalLayout->addWidget(saveRow(SettingsPage::general, section));
    m_generalLayout->addStretch(1);
    return section;
}

QWidget* SettingsView::buildContext()
{
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_context = new ContextList(section);
    column->addWidget(m_context);
    column->addSpacing(4);
    column->addWidget(saveRow(SettingsPage::context, section));
    column->addStretch(1);
    return section;
}

QWidget* SettingsView::buildSenders()
{
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    m_vip = new SenderList(QStringLiteral("Always gets through"),
        QStringLiteral("A person or a whole domain. A hard rule that beats Wexa's judgement."), section);
    m_muted = new SenderList(QStringLiteral("Never interrupts"),
        QStringLiteral("Still read, still searchable \u2014 it simply never notifies."), section);
    column->addWidget(m_vip);
    column->addWidget(m_muted);
    column->addSpacing(4);
    column->addWidget(saveRow(SettingsPage::senders, section));
    column->addStretch(1);
    return section;
}

QWidget* SettingsView::saveRow(SettingsPage page, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    Door* save = makeSaveDoor(row);
    layout->addWidget(save);
    layout->addStretch(1);
    m_saves.insert(page, save);
    // The local variable save hides the method of that name, hence this->save.
    connect(save, &QAbstractButton::clicked, this, [this, page] { this->save(page); });
    return row;
}

// Makes page the current section: its row, heading and content. It neither loads nor saves, so
// unsaved edits stay in the fields when moving between sections.
void SettingsView::choose(SettingsPage page)
{
    m_page = page;
    // The rows don't check themselves on a click, so each one is set here and exactly one ends up
    // checked.
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it)
        it.value()->setChecked(it.key() == page);
    m_title->setText(settingsPageTitle(page));
    m_subtitle->setText(settingsPageSubtitle(page));
    // The other four are in the map before the constructor calls choose(), so this runs for This
    // computer, once; the section then stays for later visits.
    if (!m_sections.contains(page)) {
        // Made when first chosen: the agent's panel needs nothing before.
        QWidget* section = makeThisComputerSection(m_services, m_sectionStack);
        m_sections.insert(page, section);
        m_sectionPages->addWidget(section);
    }
    m_sectionPages->setCurrentWidget(m_sections.value(page));
    // ShownSectionLayout takes its size from the current section, so after a switch the sizes
    // cached for the old one must be dropped and the column around it told to lay out again.
    m_sectionPages->invalidate();
    m_sectionStack->updateGeometry();
    // Each section shows from its heading.
    m_scroll->verticalScrollBar()->setValue(0);
}

// Gathers just the fields one section owns, so saving it sends none of the unsaved edits in the
// others. For senders that is an object with vipSenders and mutedSenders. This computer has no
// such fields and gives an empty object.
QJsonObject SettingsView::partial(SettingsPage page) const
{
    switch (page) {
    case SettingsPage::general:
        return { { QStringLiteral("displayName"), m_name->text() },
            { QStringLiteral("timezone"), m_timezone->text() },
            { QStringLiteral("currency"), m_currency->text() } };
    case SettingsPage::context: {
        QJsonArray pairs;
        for (const WexaSettings::ContextPair& pair : m_context->pairs())
            pairs.append(QJsonObject {
                { QStringLiteral("label"), pair.label }, { QStringLiteral("value"), pair.value } });
        return { { QStringLiteral("myContext"), pairs } };
    }
    case SettingsPage::senders:
        return { { QStringLiteral("vipSenders"), textArray(m_vip->values()) },
            { QStringLiteral("mutedSenders"), textArray(m_muted->values()) } };
    case SettingsPage::signature:
        return { { QStringLiteral("signature"), m_signature->signature() } };
    case SettingsPage::thisComputer:
        break;
    }
    return {};
}

void SettingsView::save(SettingsPage page)
{
    // Until a load has succeeded the fields may be blank or left from an earlier visit, and
    // sending them would overwrite the stored settings.
    if (!m_loadedWell || page == SettingsPage::thisComputer)
        return;
    // The JSON is made now, so edits typed while the save waits its turn aren't part of it.
    m_tasks.start(send(page, QJsonDocument(partial(page)).toJson(QJsonDocument::Compact)));
}

// Sends one section's JSON through SaveOrder, then reports the outcome. The key holds the
// section's number, so general saves under "settings:0" and senders under "settings:2", and a save
// waits for earlier ones of its own section. json is taken by value because the coroutine may run
// on after save() has returned.
ScopedTask SettingsView::send(SettingsPage page, QByteArray json)
{
    // A save reaches the service even when the settings go meanwhile, after
    // the section's save before it.
    Session* session = &m_services.session;
    // Named first: GCC 12 may destroy a lambda built inside co_await's
    // arguments twice.
    auto saving = SaveOrder::instance().save(QStringLiteral("settings:%1").arg(int(page)),
        [session, json] { return SettingsClient(*session).saveSettings(json); });
    const auto reply = co_await std::move(saving);
    m_flash->say(reply ? QStringLiteral("Saved.") : QStringLiteral("Couldn't save that."));
}

QString SettingsView::message() const { return m_flash->shown(); }

// isHidden() tells whether the card itself was hidden, not whether it can be seen, so the last
// failure is still given while the spinner covers the page during another try.
QString SettingsView::loadFailure() const
{
    return m_failure->isHidden() ? QString() : m_failureText->text();
}

void SettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, such as when a minimised window is
    // restored. Treating it as a visit would load the settings over unsaved edits.
    if (event->spontaneous())
        return;
    m_services.bindings.setViewing(Viewing { QStringLiteral("Settings"), std::nullopt, std::nullopt });
    // Each showing is a fresh visit: General, and a signature editor of its
    // own; the address card is made anew when the settings have loaded.
    choose(SettingsPage::general);
    // Replaced before the load starts, so that load() gives the signature to the new section.
    newSignatureSection();
    startLoad();
}

void SettingsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimising the window sends a spontaneous event, which leaves Settings set as what is being
    // viewed.
    if (!event->spontaneous())
        m_services.bindings.setViewing(std::nullopt);
}

void SettingsView::newAddressCard()
{
    // Deleting the old card also takes it out of the layout, so the new one goes in at the top
    // without a second card beside it.
    delete m_card;
    m_card = new WexaAddressCard(m_services.session, m_services.opener, m_services.clock);
    m_generalLayout->insertWidget(0, m_card);
}

void SettingsView::newSignatureSection()
{
    auto* fresh = new SignatureSection(m_makeEditor);
    connect(fresh, &SignatureSection::saveRequested, this, [this] { save(SettingsPage::signature); });
    // std::exchange stores the new section and hands back the previous one, or null when there was
    // none. The new one takes the old one's index before the old one is removed, so the order of
    // the stack stays the same.
    if (SignatureSection* old = std::exchange(m_signature, fresh)) {
        m_sectionPages->insertWidget(m_sectionPages->indexOf(old), fresh);
        m_sectionPages->removeWidget(old);
        old->deleteLater();
    } else {
        m_sectionPages->addWidget(fresh);
    }
    // Both maps must point to the new section and its button before the old ones are destroyed, or
    // choose() and updateSaves() would use deleted widgets.
    m_sections.insert(SettingsPage::signature, fresh);
    m_saves.insert(SettingsPage::signature, fresh->saveButton());
    // Removing the old section makes the stack turn to another if it was current, so the new one
    // is chosen again.
    if (m_page == SettingsPage::signature)
        m_sectionPages->setCurrentWidget(fresh);
    updateSaves();
}

// Serves each visit and the Try again button. Saves are disabled until the reply is in, as it will
// overwrite the fields.
void SettingsView::startLoad()
{
    m_loaded = false;
    m_loadedWell = false;
    m_detailPages->setCurrentIndex(0);
    updateSaves();
    m_tasks.start(load());
}

ScopedTask SettingsView::load()
{
    // Loads can overlap when the view is hidden and shown again before a reply. If the counter
    // stands at 4, the two loads take 5 and 6, and the reply to the first is dropped whenever it
    // comes, because 5 no longer equals 6.
    const quint64 generation = ++m_loadGeneration;
    const auto reply = co_await SettingsClient(m_services.session).settings();
    if (generation != m_loadGeneration)
        co_return;
    m_loaded = true;
    if (reply) {
        const WexaSettings& settings = reply.value();
        // A value missing from the reply empties its field instead of leaving text from an earlier
        // load.
        m_name->setText(settings.displayName.value_or(QString()));
        m_timezone->setText(settings.timezone.value_or(QString()));
        m_currency->setText(settings.currency.value_or(QString()));
        m_signature->setSignature(settings.signature.value_or(QString()));
        m_muted->setValues(settings.mutedSenders);
        m_vip->setValues(settings.vipSenders);
        m_context->setPairs(settings.myContext);
        m_loadedWell = true;
        m_failure->hide();
    } else {
        // The card keeps the error's own text beside Try again, while the flash names the failure
        // for a moment. The fields keep their content, but m_loadedWell is still false, so save()
        // sends nothing.
        m_failureText->setText(reply.error().text());
        m_failure->show();
        m_flash->say(kLoadFailed);
    }
    // The card is made after a failed load too, and the page replaces the spinner last, once
    // everything on it is in place.
    newAddressCard();
    updateSaves();
    m_detailPages->setCurrentIndex(1);
}

void SettingsView::updateSaves()
{
    for (Door* save : std::as_const(m_saves))
        save->setEnabled(m_loadedWell);
}

} // namespace wexa

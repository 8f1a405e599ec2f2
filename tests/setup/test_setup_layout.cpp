// Every page of the first-run flow, of the mail set-up, of the settings and
// of Book a meeting laid out at the main window's smallest and default
// sizes: no widget gets less than its minimum size, no wrapped text is cut,
// nothing reaches out of its parent; a page taller than the window scrolls,
// a scroll bar shows only when there is something to scroll, a filled field
// shows its text from the start and an empty one its whole placeholder; and
// no page is cut off on its right. "This computer" is laid out in each state
// of the agent, with folders, tools and the browser granted.

#include "agent/grants.h"
#include "agent/machine_state.h"
#include "agent/tools.h"
#include "client/memory_keychain.h"
#include "diary/booking_view.h"
#include "fake_booking_service.h"
#include "first_run_walk.h"
#include "layout_check.h"
#include "setup/sender_list.h"
#include "setup/settings_sidebar_row.h"
#include "setup/settings_view.h"
#include "setup/wexa_address_card.h"
#include "setup_doubles.h"
#include "ui/ghost_button.h"
#include "ui/scroll_page.h"

#include <QDir>
#include <QJsonDocument>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <map>

using namespace wexa;
using namespace wexa::test;

Q_DECLARE_METATYPE(wexa::SettingsPage)

namespace {

// What "This computer" can show of the agent.
enum class AgentState { working, paused, notConnected, problem };

// The main window's smallest and default sizes, and the settings' share of
// them beside the main window's sidebar.
const QSize kSmallest(880, 620);
const QSize kDefault(1180, 820);
constexpr int kMainSidebar = 229;

QSize settingsSize(QSize window) { return { window.width() - kMainSidebar, window.height() }; }

// The lowest edge, in the scroll area's content, of what shows there (leaf
// widgets: containers stretch to whatever height they are given).
int shownBottom(const QScrollArea* area)
{
    int bottom = 0;
    const QWidget* content = area->widget();
    for (const QWidget* widget : content->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(content))
            continue;
        const bool leaf = std::none_of(
            widget->children().cbegin(), widget->children().cend(), [content](const QObject* child) {
                return child->isWidgetType() && static_cast<const QWidget*>(child)->isVisibleTo(content);
            });
        if (leaf)
            bottom = std::max(bottom, widget->mapTo(content, QPoint(0, widget->height())).y());
    }
    return bottom;
}

// A scroll bar that shows with nothing, or only empty space, to scroll;
// content taller than its viewport with no way to scroll to it.
QStringList scrollFaults(const QWidget* root)
{
    QStringList faults;
    for (const QScrollArea* area : root->findChildren<QScrollArea*>()) {
        if (!area->isVisibleTo(root) || !area->widget())
            continue;
        const int hidden = area->widget()->height() - area->viewport()->height();
        const bool bar = area->verticalScrollBar()->isVisibleTo(area);
        if (bar && hidden <= 0)
            faults.append(QStringLiteral("a scroll bar shows with nothing to scroll"));
        // What shows ends a page's padding (24) above the viewport's end, or
        // a section's page its end room.
        const auto* page = qobject_cast<const ScrollPage*>(area);
        const int end = page ? std::max(24, page->endRoom()) : 24;
        if (bar && hidden > 0 && shownBottom(area) + end < area->viewport()->height())
            faults.append(
                QStringLiteral("a scroll bar shows with only %1 empty pixels to scroll").arg(hidden));
        if (hidden > 0 && (!bar || area->verticalScrollBar()->maximum() < hidden))
            faults.append(QStringLiteral("%1 pixels cannot be scrolled to").arg(hidden));
    }
    return faults;
}

// Content wider than a scroll area that never scrolls sideways: its right
// side cannot be seen.
QStringList cutOffFaults(const QWidget* root)
{
    QStringList faults;
    for (const QScrollArea* area : root->findChildren<QScrollArea*>()) {
        if (!area->isVisibleTo(root) || !area->widget())
            continue;
        const int cut = area->widget()->width() - area->viewport()->width();
        if (cut > 0 && area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
            faults.append(QStringLiteral("%1 pixels are cut off on the right").arg(cut));
    }
    return faults;
}

// The width a field has for its text, as QLineEdit paints it: its contents
// less its text margins and a margin of 2 on each side.
int textWidth(const QLineEdit* field)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->rect();
    option.lineWidth
        = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    const QMargins margins = field->textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * 2;
}

// A filled field that shows the end of its text rather than its start; an
// empty one whose placeholder is cut.
QStringList fieldFaults(const QWidget* root)
{
    QStringList faults;
    for (QLineEdit* field : root->findChildren<QLineEdit*>()) {
        if (!field->isVisibleTo(root))
            continue;
        if (field->text().isEmpty()) {
            const int needed = field->fontMetrics().horizontalAdvance(field->placeholderText());
            if (needed > textWidth(field))
                faults.append(QStringLiteral("%1 cuts its placeholder \"%2\" (%3 of %4 wide)")
                                  .arg(describe(field), field->placeholderText())
                                  .arg(textWidth(field))
                                  .arg(needed));
            continue;
        }
        if (field->hasFocus())
            continue;
        field->repaint(); // where the text scrolls to is worked out as it is painted
        if (field->cursorPositionAt(QPoint(1, field->height() / 2)) != 0)
            faults.append(
                QStringLiteral("%1 shows \"%2\" from its middle").arg(describe(field), field->text()));
    }
    return faults;
}

} // namespace

Q_DECLARE_METATYPE(AgentState)

class TestSetupLayout : public QObject {
    Q_OBJECT

    SetupStandIn* m_stand = nullptr;
    fake::FakeBookingService* m_booking = nullptr;

    // The faults of root laid out at size, prefixed with where they are.
    static QStringList faultsAt(QWidget& root, QSize size, const QString& page)
    {
        root.resize(size);
        settleLayouts();
        QStringList faults
            = layoutFaults(&root) + scrollFaults(&root) + fieldFaults(&root) + cutOffFaults(&root);
        for (QString& fault : faults) {
            fault
                = QStringLiteral("%1 at %2×%3: %4").arg(page).arg(size.width()).arg(size.height()).arg(fault);
            qInfo("%s", qPrintable(fault));
        }
        return faults;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Wexa tests"));
        QCoreApplication::setApplicationName(QStringLiteral("test_setup_layout"));
        m_stand = new SetupStandIn;
        m_stand->settings.seedDemo();
        m_booking = new fake::FakeBookingService(m_stand->service.server);
        m_booking->seedDemo();
    }
    void cleanupTestCase()
    {
        delete m_booking;
        delete m_stand;
    }

    // Both sizes are checked at each page, since the flow cannot go back.
    void everyFirstRunPageFitsTheWindow()
    {
        m_stand->service.reset();
        m_stand->inbound.setAccountOf(
            [](const fake::FakeRequest&) { return QStringLiteral("new@firm.test"); });
        m_stand->inbound.setArrivalPolls(9);
        Onboarding flow(
            *m_stand->shell.machine, m_stand->service.session, m_stand->opener, m_stand->clock(), [] {});
        flow.resize(kSmallest);
        flow.show();
        QStringList faults;
        QStringList pages;
        // Each page is checked first at the size the window has, as the page
        // came in, then at the other size, where the window stays for the
        // next page.
        const bool walked = walkFirstRun(*m_stand, flow, [&](const QString& page) {
            pages.append(page);
            const QSize other = flow.size() == kSmallest ? kDefault : kSmallest;
            for (const QSize size : { flow.size(), other })
                faults += faultsAt(flow, size, page);
        });
        m_stand->inbound.setAccountOf({});
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + QStringLiteral(" faults")));
        QVERIFY2(walked, qPrintable(QStringLiteral("stopped after ") + pages.join(QStringLiteral(", "))));
    }

    void everySettingsSectionFitsTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("smallest window") << settingsSize(kSmallest);
        QTest::newRow("default window") << settingsSize(kDefault);
    }

    void everySettingsSectionFitsTheWindow()
    {
        QFETCH(QSize, size);
        m_stand->service.reset();
        SettingsView view(
            m_stand->context(), [](std::function<void(const QString&)> edited, QWidget* parent) {
                return new FakeSignatureEditor(std::move(edited), parent);
            });
        view.resize(size);
        view.show();
        QVERIFY(QTest::qWaitFor(
            [&view] { return view.isLoaded() && view.addressCard() && view.addressCard()->isLoaded(); }));
        QStringList faults;
        // Each section on its first showing, and again once every other one
        // (This computer among them, made when first chosen) has shown.
        for (const QString& visit : { QString(), QStringLiteral(", shown again") }) {
            for (const SettingsPage page : kSettingsPages) {
                view.choose(page);
                faults += faultsAt(view, size, settingsPageTitle(page) + visit);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + QStringLiteral(" faults")));
    }

    void thisComputerFitsTheWindowInEveryAgentState_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<AgentState>("state");
        for (const auto& [window, name] :
            { std::pair { kSmallest, "smallest window" }, std::pair { kDefault, "default window" } }) {
            for (const auto& [state, stateName] :
                { std::pair { AgentState::working, "working" }, std::pair { AgentState::paused, "paused" },
                    std::pair { AgentState::notConnected, "not connected" },
                    std::pair { AgentState::problem, "a problem shown" } })
                QTest::addRow("%s, %s", name, stateName) << settingsSize(window) << state;
        }
    }

    void thisComputerFitsTheWindowInEveryAgentState()
    {
        QFETCH(QSize, size);
        QFETCH(AgentState, state);
        m_stand->service.reset();
        // Every kind of row the paired face has: a folder with a long path,
        // a tool that asks first, and the browser.
        const QString folder = QDir::homePath() + QStringLiteral("/Clients/Accounts and statements/2024");
        Grants::add(folder);
        const auto tools = Tools::decodeDescription(
            R"({"name":"export-ledger","description":"Exports the ledger of each month to a spreadsheet",)"
            R"("executable":"/bin/echo","arguments":[],"args":[],"reversible":false,"artifact":""})");
        QVERIFY(tools);
        Tools::write(*tools);

        MemoryKeychain keychain;
        if (state == AgentState::working || state == AgentState::paused) {
            const Pairing::Credentials credentials { QStringLiteral("key-1"), QStringLiteral("m-1"),
                QStringLiteral("Office computer") };
            keychain.setRaw(
                Pairing::kAccount, QJsonDocument(credentials.toJson()).toJson(QJsonDocument::Compact));
        }
        MachineState machine(keychain, m_stand->shell.chooser, m_stand->clock());
        QCoro::waitFor(machine.loaded());
        machine.connectBrowser();
        if (state == AgentState::paused)
            machine.stop();
        if (state == AgentState::problem)
            QCoro::waitFor(machine.registerThisMac(nullptr));
        QCOMPARE(machine.working(), state == AgentState::working);
        QCOMPARE(machine.problem().has_value(), state == AgentState::problem);

        SectionContext context = m_stand->context();
        SettingsView view(SectionContext { context.session, machine, context.bindings, context.opener,
                              context.chooser, context.clock },
            nullptr);
        view.resize(size);
        view.show();
        QVERIFY(QTest::qWaitFor([&view] { return view.isLoaded(); }));
        view.choose(SettingsPage::thisComputer);
        const QStringList faults = faultsAt(view, size, settingsPageTitle(SettingsPage::thisComputer));
        Grants::remove(folder);
        Tools::write({});
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + QStringLiteral(" faults")));
    }

    // Book a meeting with both setup cards shown and a day with times chosen.
    void theBookingSectionFitsTheWindow_data() { everySettingsSectionFitsTheWindow_data(); }

    void theBookingSectionFitsTheWindow()
    {
        QFETCH(QSize, size);
        m_stand->service.reset();
        SectionContext context = m_stand->context();
        BookingView view(context.session, context.bindings, context.opener, context.clock);
        view.resize(size);
        view.show();
        QVERIFY(QTest::qWaitFor([&view] { return view.isLoaded(); }));
        QVERIFY(view.previewCard());
        view.setupButton()->click();
        QStringList faults = faultsAt(view, size, QStringLiteral("Book a meeting"));
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + QStringLiteral(" faults")));
    }

    // Sender chips wrap into rows, each row centred in the list's width.
    void senderChipsWrapInCentredRows()
    {
        SenderList list(QStringLiteral("Always gets through"), QStringLiteral("Hint"));
        list.setValues({ QStringLiteral("sam@firm.com"), QStringLiteral("firm.com"),
            QStringLiteral("a-rather-long-address@example.com"), QStringLiteral("news.example") });
        list.resize(300, 400);
        list.show();
        settleLayouts();
        const QList<QAbstractButton*> removes = list.removeButtons();
        QCOMPARE(removes.size(), 4);
        std::map<int, std::pair<int, int>> rows; // top -> (left of the first chip, right of the last)
        QWidget* box = nullptr;
        for (QAbstractButton* remove : removes) {
            QWidget* chip = remove->parentWidget()->parentWidget();
            box = chip->parentWidget();
            auto& [left, right]
                = rows.try_emplace(chip->y(), chip->x(), chip->geometry().right()).first->second;
            left = std::min(left, chip->x());
            right = std::max(right, chip->geometry().right());
        }
        QVERIFY(rows.size() > 1);
        for (const auto& entry : rows) {
            const auto [left, right] = entry.second;
            const int rightMargin = box->width() - 1 - right;
            QVERIFY2(std::abs(left - rightMargin) <= 1,
                qPrintable(QStringLiteral("margins %1 and %2").arg(left).arg(rightMargin)));
        }
    }
};

QTEST_MAIN(TestSetupLayout)
#include "test_setup_layout.moc"

// What the Contacts section costs the interface thread as the address book
// grows: the first show with its load, a search keystroke, choosing a group
// chip and showing the section again, at 1,250 to 10,000 contacts carrying
// 500 to 4,000 distinct tags; and what grouping the notifications and the
// first show of the Notifications section cost at 1,000 to 8,000
// notifications. Each figure is the median of a few runs, in milliseconds,
// as wall time and as the interface thread's own processor time inside the
// step and its events (the stand-in service answers from other threads, and
// the spinners are kept still); the ratios between sizes show how each cost
// grows when the list doubles. Not run by ctest; build it in a Release tree:
//   QT_QPA_PLATFORM=offscreen <build>/tests/records/bench_contacts_search [runs] [part] [size]
// where part is "contacts" or "notifications" and size one of the sizes.

#include "bench_verdict.h"
#include "core/clock.h"
#include "mail/notification_groups.h"
#include "mail/notifications_view.h"
#include "recording_opener.h"
#include "records/contacts_view.h"
#include "records/group_chip.h"
#include "signed_in_service.h"
#include "ui/gold_spinner.h"
#include "ui/main_window_bindings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

using namespace wexa;

namespace {

constexpr int kContactSizes[] = { 1250, 2500, 5000, 10000 };
constexpr int kNotificationSizes[] = { 1000, 2000, 4000, 8000 };

double threadMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Counts the interface thread's time inside event handlers (and inside the
// step itself), leaving out the time the event loop waits for the service
// and spends between events.
class BusyApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        // Events of other threads (the network's, the bus's) are not the
        // interface thread's work.
        if (m_depth > 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        ++m_depth;
        const double start = threadMs();
        const bool handled = QApplication::notify(receiver, event);
        m_busy += threadMs() - start;
        --m_depth;
        return handled;
    }

    double busy() const { return m_busy; }
    // Counts what runs outside any event as busy too.
    void enter() { ++m_depth; }
    void leave() { --m_depth; }

private:
    int m_depth = 0;
    double m_busy = 0;
};

BusyApplication* busyApp() { return static_cast<BusyApplication*>(QCoreApplication::instance()); }

struct Cost {
    double wall = 0;
    double thread = 0; // busy in the step and in event handlers
};

// Hides the view's spinners: a spinner's frames cost the same whatever the
// list's size, for as long as the stand-in service takes to answer, which
// varies with the machine's load.
void stillSpinners(QWidget& view)
{
    for (GoldSpinner* spinner : view.findChildren<GoldSpinner*>())
        spinner->hide();
}

// Runs step, then every event it posted (layouts, deferred deletes, paints).
Cost measure(const std::function<void()>& step, const std::function<bool()>& done = {})
{
    QElapsedTimer wall;
    const double busy = busyApp()->busy();
    wall.start();
    const double stepStart = threadMs();
    busyApp()->enter();
    step();
    busyApp()->leave();
    const double stepCost = threadMs() - stepStart;
    if (done) {
        while (!done())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return { wall.nsecsElapsed() / 1e6, stepCost + busyApp()->busy() - busy };
}

Cost median(QList<Cost> costs)
{
    Cost middle;
    std::sort(costs.begin(), costs.end(), [](const Cost& a, const Cost& b) { return a.wall < b.wall; });
    middle.wall = costs.at(costs.size() / 2).wall;
    std::sort(costs.begin(), costs.end(), [](const Cost& a, const Cost& b) { return a.thread < b.thread; });
    middle.thread = costs.at(costs.size() / 2).thread;
    return middle;
}

const QStringList kFirstNames { "Ada", "Thandi", "Marius", "Lerato", "Johan", "Naledi", "Pieter", "Zanele",
    "Annika", "Sipho", "Mara", "Ruan", "Carmen", "Bongani", "Elsa", "Tariq" };
const QStringList kLastNames { "Lovelace", "Mokoena", "van Wyk", "Dlamini", "Botha", "Nkosi", "Marais",
    "Khumalo", "Smit", "Pillay", "Jacobs", "Ndlovu", "Fourie", "Mahlangu", "Steyn", "Adams" };

// contacts contacts carrying tags distinct tags between them, each two or three.
QByteArray contactsBody(int contacts, int tags)
{
    QJsonArray list;
    for (int index = 0; index < contacts; ++index) {
        const QString name = QStringLiteral("%1 %2 %3")
                                 .arg(kFirstNames.at(index % kFirstNames.size()),
                                     kLastNames.at((index / kFirstNames.size()) % kLastNames.size()))
                                 .arg(index);
        QJsonArray tagList { QStringLiteral("Group %1").arg(index % tags, 5, 10, QLatin1Char('0')),
            QStringLiteral("Group %1").arg((index * 7 + 3) % tags, 5, 10, QLatin1Char('0')) };
        if (index % 3 == 0)
            tagList.append(index % 2 ? QStringLiteral("Clients") : QStringLiteral("clients"));
        list.append(QJsonObject { { QStringLiteral("id"), QStringLiteral("c-%1").arg(index) },
            { QStringLiteral("typeId"), QStringLiteral("person") }, { QStringLiteral("name"), name },
            { QStringLiteral("emails"), QJsonArray { QStringLiteral("person%1@example.test").arg(index) } },
            { QStringLiteral("values"),
                QJsonObject { { QStringLiteral("fullName"), name },
                    { QStringLiteral("phone"), QStringLiteral("+27 21 555 %1").arg(index % 10000) } } },
            { QStringLiteral("tags"), tagList } });
    }
    return QJsonDocument(QJsonObject { { QStringLiteral("contacts"), list } }).toJson(QJsonDocument::Compact);
}

QByteArray schemaBody()
{
    const QJsonArray fields { QJsonObject { { QStringLiteral("key"), QStringLiteral("fullName") },
                                  { QStringLiteral("label"), QStringLiteral("Name") },
                                  { QStringLiteral("type"), QStringLiteral("text") } },
        QJsonObject { { QStringLiteral("key"), QStringLiteral("phone") },
            { QStringLiteral("label"), QStringLiteral("Phone") },
            { QStringLiteral("type"), QStringLiteral("phone") } } };
    const QJsonArray types { QJsonObject { { QStringLiteral("id"), QStringLiteral("person") },
        { QStringLiteral("name"), QStringLiteral("Person") }, { QStringLiteral("fields"), fields } } };
    return QJsonDocument(
        QJsonObject { { QStringLiteral("schema"), QJsonObject { { QStringLiteral("types"), types } } } })
        .toJson(QJsonDocument::Compact);
}

struct ContactsFigures {
    Cost firstShow, keystroke, chip, showAgain;
    int chips = 0;
};

ContactsFigures benchContacts(test::SignedInService& service, int contacts, int runs)
{
    service.answer("GET", QStringLiteral("/api/contacts/schema"), schemaBody());
    service.answer("GET", QStringLiteral("/api/contacts"), contactsBody(contacts, contacts * 2 / 5));
    MainWindowBindings bindings;
    test::RecordingOpener opener;
    QList<Cost> firstShows, keystrokes, chips, showsAgain;
    ContactsFigures figures;
    for (int run = 0; run < runs; ++run) {
        ContactsView view(service.session, bindings, opener);
        view.resize(1000, 700);
        stillSpinners(view);
        firstShows.append(measure([&] { view.show(); }, [&] { return view.isLoaded(); }));
        figures.chips = int(view.chips().size());

        // Typing "mar", then taking it back: each keystroke narrows or widens the list.
        QLineEdit* field = view.searchField();
        field->setFocus();
        for (const Qt::Key key :
            { Qt::Key_M, Qt::Key_A, Qt::Key_R, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace }) {
            keystrokes.append(measure([&] { QTest::keyClick(field, key); }));
        }
        // Digits match contacts spread all over the list: "12", taken back.
        for (const Qt::Key key : { Qt::Key_1, Qt::Key_2, Qt::Key_Backspace, Qt::Key_Backspace })
            keystrokes.append(measure([&] { QTest::keyClick(field, key); }));

        // A chip in the middle of the row, then the same chip again (everyone).
        for (int time = 0; time < 2; ++time) {
            GroupChip* chip = view.chips().at(view.chips().size() / 2);
            const QString name = chip->text();
            chips.append(measure([&] { chip->click(); },
                [&] {
                    const QList<GroupChip*> now = view.chips();
                    return std::any_of(now.begin(), now.end(),
                        [&](const GroupChip* c) { return c->text() == name && c->isOn() == (time == 0); });
                }));
        }

        view.hide();
        QCoreApplication::processEvents();
        showsAgain.append(measure([&] { view.show(); }, [&] { return view.isLoaded(); }));
    }
    figures.firstShow = median(firstShows);
    figures.keystroke = median(keystrokes);
    figures.chip = median(chips);
    figures.showAgain = median(showsAgain);
    return figures;
}

QList<WexaNotification> notifications(int count)
{
    static const QStringList fixed { "Money", "Meetings", "Requests", "Other" };
    QList<WexaNotification> items;
    items.reserve(count);
    for (int index = 0; index < count; ++index) {
        WexaNotification item;
        item.id = QStringLiteral("n-%1").arg(index);
        item.title = QStringLiteral("Notification %1").arg(index);
        // Half in the four fixed groups, half in count / 10 others, a few in none.
        if (index % 17 == 0)
            item.group = std::nullopt;
        else if (index % 2 == 0)
            item.group = fixed.at(index % 4);
        else
            item.group = QStringLiteral("Group %1").arg(index % std::max(1, count / 10));
        item.status = index % 11 == 0 ? QStringLiteral("dismissed")
            : index % 3 == 0          ? QStringLiteral("read")
                                      : QStringLiteral("unread");
        item.createdAt = QStringLiteral("2026-12-01T10:00:00Z");
        items.append(item);
    }
    return items;
}

QByteArray notificationsBody(const QList<WexaNotification>& items)
{
    QJsonArray list;
    for (const WexaNotification& item : items) {
        QJsonObject object { { QStringLiteral("id"), item.id }, { QStringLiteral("title"), item.title },
            { QStringLiteral("status"), item.status }, { QStringLiteral("createdAt"), item.createdAt } };
        if (item.group)
            object.insert(QStringLiteral("group"), *item.group);
        list.append(object);
    }
    return QJsonDocument(
        QJsonObject { { QStringLiteral("notifications"), list }, { QStringLiteral("unread"), 0 } })
        .toJson(QJsonDocument::Compact);
}

struct NotificationFigures {
    Cost grouping, firstShow;
};

NotificationFigures benchNotifications(test::SignedInService& service, int count, int runs)
{
    const QList<WexaNotification> items = notifications(count);
    service.answer("GET", QStringLiteral("/api/notifications"), notificationsBody(items));
    QList<Cost> groupings, firstShows;
    qsizetype rows = 0;
    for (int run = 0; run < runs * 3; ++run)
        groupings.append(measure([&] { rows += NotificationGroups::rows(items).size(); }));
    MainWindowBindings bindings;
    test::RecordingOpener opener;
    for (int run = 0; run < runs; ++run) {
        NotificationsView view(service.session, bindings, opener, Clock::real());
        view.resize(1000, 700);
        stillSpinners(view);
        firstShows.append(measure([&] { view.show(); }, [&] { return view.isLoaded(); }));
    }
    if (rows == 0)
        std::printf("(no rows)\n");
    return { median(groupings), median(firstShows) };
}

// The goals: every figure grows at most 2.5x per doubling of the list.
void judgeGrowth(
    test::BenchVerdict& verdict, const std::string& what, const int* sizes, const QList<Cost>& costs)
{
    std::vector<std::pair<int, double>> bySize;
    for (qsizetype at = 0; at < costs.size(); ++at)
        bySize.emplace_back(sizes[at], costs[at].thread);
    verdict.perDoubling(what, bySize, 2.5);
}

void printRow(const char* what, const QList<Cost>& costs)
{
    std::printf("%-28s", what);
    for (qsizetype at = 0; at < costs.size(); ++at)
        std::printf(" %9.1f/%-9.1f", costs[at].wall, costs[at].thread);
    std::printf("   x per doubling:");
    for (qsizetype at = 1; at < costs.size(); ++at)
        std::printf(" %.2f", costs[at].thread / std::max(0.001, costs[at - 1].thread));
    std::printf("\n");
}

} // namespace

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    BusyApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    const bool onlyNotifications = argc > 2 && QByteArray(argv[2]) == "notifications";
    const bool onlyContacts = argc > 2 && QByteArray(argv[2]) == "contacts";
    // A third argument: the one size to run (for a profiler).
    const int onlySize = argc > 3 ? QByteArray(argv[3]).toInt() : 0;
    test::SignedInService service;
    test::BenchVerdict verdict("bench_contacts_search");
    std::printf(
        "median of %d runs; each cell: wall ms / interface-thread busy cpu ms; ratios of busy ms\n", runs);

    if (!onlyNotifications) {
        QList<Cost> firstShow, keystroke, chip, showAgain;
        std::printf("%-28s", "contacts (distinct tags)");
        for (const int size : kContactSizes)
            std::printf(" %9d (%5d)    ", size, size * 2 / 5);
        std::printf("\n");
        for (const int size : kContactSizes) {
            if (onlySize && size != onlySize)
                continue;
            const ContactsFigures figures = benchContacts(service, size, runs);
            firstShow.append(figures.firstShow);
            keystroke.append(figures.keystroke);
            chip.append(figures.chip);
            showAgain.append(figures.showAgain);
            std::fflush(stdout);
        }
        printRow("first show and load", firstShow);
        printRow("search keystroke", keystroke);
        printRow("choose a group chip", chip);
        printRow("show again and load", showAgain);
        if (!onlySize) {
            judgeGrowth(verdict, "contacts first show and load", kContactSizes, firstShow);
            judgeGrowth(verdict, "contacts search keystroke", kContactSizes, keystroke);
            judgeGrowth(verdict, "contacts choose a group chip", kContactSizes, chip);
            judgeGrowth(verdict, "contacts show again and load", kContactSizes, showAgain);
            verdict.below("contacts search keystroke at 10000 contacts", keystroke.last().thread, 50, "ms");
        }
    }
    if (!onlyContacts) {
        QList<Cost> grouping, firstShow;
        std::printf("%-28s", "notifications");
        for (const int size : kNotificationSizes)
            std::printf(" %9d            ", size);
        std::printf("\n");
        for (const int size : kNotificationSizes) {
            if (onlySize && size != onlySize)
                continue;
            const NotificationFigures figures = benchNotifications(service, size, runs);
            grouping.append(figures.grouping);
            firstShow.append(figures.firstShow);
        }
        printRow("grouping (rows)", grouping);
        printRow("notifications first show", firstShow);
        if (!onlySize) {
            judgeGrowth(verdict, "notification grouping", kNotificationSizes, grouping);
            judgeGrowth(verdict, "notifications first show", kNotificationSizes, firstShow);
        }
    }
    return verdict.exitCode();
}

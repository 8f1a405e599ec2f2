// bench_room_memory: what a workspace room's rendered document costs in
// memory, and whether it is given back when the room closes. The bench starts
// itself as a client (the main window with every section, against the
// in-process stand-in with its demo data) that visits the ten sections, opens
// the demo workspace's room in the Workspaces section, waits for the document
// to render, then closes the room and shows another section. At each step it
// sums the proportional set size (Pss in /proc/<pid>/smaps_rollup) of the
// client and every process under it (the web engine's). The yardstick is
// bare_document_view, a plain QWebEngineView showing the same document,
// measured the same way. The two take turns; medians are compared. Each
// figure is also given without the pages of library files: those are shared
// with every other process that maps the same libraries (other programs using
// the web engine lower them), the rest is the tree's own. The goals: with
// the room open, at most 1.3x the floor; closed and the section left (15 s
// later), within 10 % of the level before the room.
//
//   tests/support/with-xvfb <build>/tests/workspaces/bench_room_memory [runs] [--detail] [--opengl]
//
// --detail lists each process of the tree at each step; --opengl offers the X
// server's OpenGL (GLX) to both programs, which tests/support/with-xvfb turns
// off. The stand-in runs inside the client process and is counted with it.

#include "bench_verdict.h"

#include "app/section_table.h"
#include "ask/ask_section.h"
#include "fake_booking_service.h"
#include "fake_contacts_service.h"
#include "fake_diary_service.h"
#include "fake_filing_service.h"
#include "fake_inbound_service.h"
#include "fake_lists_service.h"
#include "fake_mail_service.h"
#include "fake_outbox_service.h"
#include "fake_settings_service.h"
#include "fake_workspaces_service.h"
#include "platform/document_view.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "ui/wexa_mac_theme.h"
#include "workspaces/workspace_room.h"
#include "workspaces/workspaces_view.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>

using namespace wexa;

namespace {

// ---- the client side ------------------------------------------------------

const QString kWorkspace = QStringLiteral("ws-kitchen");

void say(const char* step)
{
    std::printf("%s\n", step);
    std::fflush(stdout);
}

// Runs the event loop until the driver sends a line.
void awaitDriver()
{
    for (;;) {
        pollfd input { STDIN_FILENO, POLLIN, 0 };
        if (::poll(&input, 1, 0) > 0) {
            char line[64];
            if (!std::fgets(line, sizeof line, stdin))
                std::exit(0);
            return;
        }
        QTest::qWait(50);
    }
}

// The room's document view. It comes from the web plug-in, which has its own
// copy of the class's meta-object, so a qobject_cast does not find it.
DocumentView* documentView(QWidget* room)
{
    for (QWidget* child : room->findChildren<QWidget*>()) {
        if (child->inherits("wexa::DocumentView"))
            return static_cast<DocumentView*>(child);
    }
    return nullptr;
}

int runClient(const QString& documentFile)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("WexaBench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_room_memory"));
    WexaMacTheme::applyApplicationStyle();
    WexaMacTheme::registerFonts();
    QSettings().setValue(QStringLiteral("wexa.taught.hotkey"), true);

    test::SignedInService service;
    fake::FakeMailService mail(service.server);
    fake::FakeOutboxService outbox(service.server);
    fake::FakeFilingService filing(service.server);
    fake::FakeListsService lists(service.server);
    fake::FakeContactsService contacts(service.server);
    fake::FakeDiaryService diary(service.server);
    fake::FakeBookingService booking(service.server);
    fake::FakeInboundService inbound(service.server);
    fake::FakeWorkspacesService workspaces(service.server);
    fake::FakeSettingsService settings(service.server);
    mail.seedDemo();
    outbox.seedDemo();
    filing.seedDemo();
    lists.seedDemo();
    contacts.seedDemo();
    diary.seedDemo();
    booking.seedDemo();
    inbound.seedDemo(test::SignedInService::kEmail);
    workspaces.seedDemo();
    settings.seedDemo(test::SignedInService::kEmail);
    test::ShellFixture fixture(service, true);

    QWidget frame;
    auto* layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* main = new MainWindow(
        service.session, *fixture.machine, fixture.sectionServices(), &SectionTable::make, &makeAskDock);
    layout->addWidget(main);
    frame.resize(1180, 820);
    frame.show();
    (void)QTest::qWaitForWindowExposed(&frame);

    for (const Surface surface : allSurfaces()) {
        main->setSurface(surface);
        QTest::qWait(1500);
    }
    main->setSurface(Surface::workspaces);
    auto* section = qobject_cast<WorkspacesView*>(main->sectionView(Surface::workspaces));
    if (!section || !QTest::qWaitFor([section] { return !section->items().isEmpty(); }, 20000)) {
        std::fputs("the workspaces did not load\n", stderr);
        return 1;
    }
    QTest::qWait(1000);
    say("before");
    awaitDriver();

    section->enter(kWorkspace);
    DocumentView* view = nullptr;
    const bool rendered = QTest::qWaitFor(
        [&] {
            WorkspaceRoom* room = section->room();
            view = room ? documentView(room) : nullptr;
            return view && view->rendersRun() > 0 && !view->isBusy();
        },
        60000);
    if (!rendered) {
        std::fprintf(stderr, "the room's document did not render (room %d, view %d, renders %d, busy %d)\n",
            section->room() != nullptr, view != nullptr, view ? view->rendersRun() : -1,
            view ? view->isBusy() : -1);
        return 1;
    }
    QFile file(documentFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(section->room()->document().toUtf8()) < 0)
        return 1;
    file.close();
    QTest::qWait(2000);
    say("open");
    awaitDriver();

    Q_EMIT section->room()->closeRequested();
    main->setSurface(Surface::ask);
    QTest::qWait(5000);
    say("closed");
    awaitDriver();
    QTest::qWait(10000);
    say("later");
    awaitDriver();
    return 0;
}

// ---- the driver side ------------------------------------------------------

struct Process {
    qint64 pid = 0;
    QString name; // the program and, for the web engine's, its process type
    qint64 pssKb = 0;
    qint64 heapKb = 0; // anonymous and shared-memory pages: no library file
};

// Fills in the process's proportional set size and its part outside library
// files. The file part moves with every other process on the machine that
// maps the same libraries (the web engine's above all); the rest does not.
void readPss(Process& process)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(process.pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        const qsizetype colon = line.indexOf(':');
        const QByteArray key = line.left(colon);
        const qint64 kb = line.mid(colon + 1).trimmed().split(' ').value(0).toLongLong();
        if (key == "Pss")
            process.pssKb = kb;
        else if (key == "Pss_Anon" || key == "Pss_Shmem")
            process.heapKb += kb;
    }
}

QString processName(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> arguments = file.readAll().split('\0');
    QString name = QFileInfo(QString::fromLocal8Bit(arguments.value(0))).fileName();
    for (const QByteArray& argument : arguments) {
        if (argument.startsWith("--type="))
            name += QLatin1Char(' ') + QString::fromLatin1(argument.mid(7));
        if (argument.startsWith("--utility-sub-type="))
            name += QLatin1Char(' ') + QString::fromLatin1(argument.mid(19));
    }
    return name;
}

// The process and all under it.
QList<Process> tree(qint64 root)
{
    std::map<qint64, QList<qint64>> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        children[fields.value(1).toLongLong()].append(pid);
    }
    QList<Process> found;
    QList<qint64> queue { root };
    while (!queue.isEmpty()) {
        const qint64 pid = queue.takeFirst();
        Process process { pid, processName(pid) };
        readPss(process);
        found.append(process);
        queue.append(children[pid]);
    }
    return found;
}

struct Figure {
    qint64 pssKb = 0;
    qint64 heapKb = 0;
};

Figure total(const QList<Process>& processes)
{
    Figure sum;
    for (const Process& process : processes) {
        sum.pssKb += process.pssKb;
        sum.heapKb += process.heapKb;
    }
    return sum;
}

void list(const char* step, const QList<Process>& processes)
{
    std::printf("    %s:\n", step);
    for (const Process& process : processes)
        std::printf("      %8lld kB (%8lld kB outside files)  %lld %s\n", process.pssKb, process.heapKb,
            process.pid, qPrintable(process.name));
}

bool awaitLine(QProcess& process, const QByteArray& expected)
{
    while (process.state() != QProcess::NotRunning && !process.canReadLine())
        process.waitForReadyRead(120'000);
    const QByteArray line = process.readLine().trimmed();
    if (line == expected)
        return true;
    std::fprintf(stderr, "expected \"%s\", got \"%s\"\n%s\n", expected.constData(), line.constData(),
        process.readAllStandardError().constData());
    return false;
}

void stop(QProcess& process)
{
    process.kill();
    process.waitForFinished();
}

struct ClientRun {
    Figure before;
    Figure open;
    Figure openClient; // the client process alone
    Figure closed;
    Figure later;
};

QProcessEnvironment environment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both programs alike: the engine's sandbox refuses to start as root.
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    if (QCoreApplication::arguments().contains(QStringLiteral("--opengl")))
        environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("xcb_glx"));
    return environment;
}

std::optional<ClientRun> measureClient(const QString& documentFile, bool detail)
{
    QProcess client;
    client.setProcessEnvironment(environment());
    client.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--client"), documentFile });
    ClientRun run;
    const std::pair<const char*, Figure*> steps[] { { "before", &run.before }, { "open", &run.open },
        { "closed", &run.closed }, { "later", &run.later } };
    for (const auto& [step, figure] : steps) {
        if (!awaitLine(client, step)) {
            stop(client);
            return std::nullopt;
        }
        const QList<Process> processes = tree(client.processId());
        *figure = total(processes);
        if (figure == &run.open)
            run.openClient = total(processes.mid(0, 1));
        if (detail)
            list(step, processes);
        client.write("next\n");
        client.waitForBytesWritten();
    }
    stop(client);
    return run;
}

std::optional<Figure> measureFloor(const QString& documentFile, bool detail)
{
    QProcess floor;
    floor.setProcessEnvironment(environment());
    floor.start(
        QCoreApplication::applicationDirPath() + QStringLiteral("/bare_document_view"), { documentFile });
    if (!awaitLine(floor, "shown")) {
        stop(floor);
        return std::nullopt;
    }
    const QList<Process> processes = tree(floor.processId());
    if (detail)
        list("floor", processes);
    stop(floor);
    return total(processes);
}

double mib(qint64 kb) { return kb / 1024.0; }

// The median of one figure over the runs.
Figure median(const QList<Figure>& figures)
{
    auto middle = [&](qint64 Figure::*member) {
        QList<qint64> values;
        for (const Figure& figure : figures)
            values.append(figure.*member);
        std::sort(values.begin(), values.end());
        return values.at(values.size() / 2);
    };
    return { middle(&Figure::pssKb), middle(&Figure::heapKb) };
}

QString shown(const Figure& figure)
{
    return QStringLiteral("%1 MiB (%2 outside files)")
        .arg(mib(figure.pssKb), 6, 'f', 1)
        .arg(mib(figure.heapKb), 6, 'f', 1);
}

QString ratio(const Figure& over, const Figure& under)
{
    return QStringLiteral("%1x (%2x outside files)")
        .arg(double(over.pssKb) / under.pssKb, 0, 'f', 2)
        .arg(double(over.heapKb) / under.heapKb, 0, 'f', 2);
}

int runDriver(int runs, bool detail)
{
    QTemporaryDir folder;
    const QString documentFile = folder.filePath(QStringLiteral("document.md"));
    QList<Figure> before, open, openClient, closed, later, floor;
    for (int run = 0; run < runs; ++run) {
        // The client first: it writes the document the floor shows.
        const auto client = measureClient(documentFile, detail);
        if (!client)
            return 1;
        const auto bare = measureFloor(documentFile, detail);
        if (!bare)
            return 1;
        std::printf("run %d, PSS in MiB: before %.1f, open %.1f (client alone %.1f), closed %.1f, 10 s later "
                    "%.1f, floor %.1f\n",
            run + 1, mib(client->before.pssKb), mib(client->open.pssKb), mib(client->openClient.pssKb),
            mib(client->closed.pssKb), mib(client->later.pssKb), mib(bare->pssKb));
        std::fflush(stdout);
        before.append(client->before);
        open.append(client->open);
        openClient.append(client->openClient);
        closed.append(client->closed);
        later.append(client->later);
        floor.append(*bare);
    }
    std::printf("medians of %d, PSS of the process tree:\n", runs);
    std::printf("  before the room             %s\n", qPrintable(shown(median(before))));
    std::printf("  room open, document shown   %s\n", qPrintable(shown(median(open))));
    std::printf("    the client process alone  %s\n", qPrintable(shown(median(openClient))));
    std::printf("  closed, section left, 5 s   %s\n", qPrintable(shown(median(closed))));
    std::printf("  the same 10 s later         %s\n", qPrintable(shown(median(later))));
    std::printf("  bare QWebEngineView (floor) %s\n", qPrintable(shown(median(floor))));
    std::printf(
        "  open / floor:    %s (goal: at most 1.3x)\n", qPrintable(ratio(median(open), median(floor))));
    std::printf("  closed / before: %s after 5 s, %s after 15 s (goal: at most 1.1x)\n",
        qPrintable(ratio(median(closed), median(before))), qPrintable(ratio(median(later), median(before))));
    test::BenchVerdict verdict("bench_room_memory");
    const auto over = [](const Figure& a, const Figure& b) { return double(a.pssKb) / double(b.pssKb); };
    verdict.atMost("room open / floor, PSS (medians)", over(median(open), median(floor)), 1.3, "x");
    verdict.atMost("closed, section left, 15 s / before the room, PSS (medians)",
        over(median(later), median(before)), 1.1, "x");
    return verdict.exitCode();
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 2 && QByteArray(argv[1]) == "--client") {
        QApplication app(argc, argv);
        return runClient(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int runs = arguments.size() > 1 ? std::max(1, arguments.at(1).toInt()) : 5;
    return runDriver(runs, arguments.contains(QStringLiteral("--detail")));
}

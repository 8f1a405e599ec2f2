// How the Notifications section grows with the notifications it lists,
// against the local stand-in of the service: for each size, the first show
// (from the section coming on screen to the list laid out and painted once)
// and clearing one notification with its card's button, in the interface
// thread's CPU time and in wall time, medians of a few runs with the growth
// per doubling. Not run by ctest; build it in a Release tree:
//   QT_QPA_PLATFORM=offscreen <build>/tests/mail/bench_notifications [runs] [sizes...]

#include "mail/notification_card.h"
#include "mail/notifications_view.h"
#include "mail_fixture.h"
#include "section_bench.h"
#include "ui/icon_button.h"

#include <QApplication>

#include <cstdio>

using namespace wexa;

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const test::BenchPlan plan = test::BenchPlan::from(app.arguments());
    test::MailFixture f;
    test::SizeTable table;
    const QStringList groups { QStringLiteral("Money"), QStringLiteral("Meetings"),
        QStringLiteral("Requests"), QStringLiteral("Other"), QStringLiteral("Travel"), QString() };
    int held = 0;
    for (const int size : plan.sizes) {
        // Notifications stay in the stand-in: each size adds what it lacks.
        for (; held < size; ++held) {
            QJsonObject extra { { QStringLiteral("from"), QStringLiteral("Sender %1").arg(held % 50) },
                { QStringLiteral("detail"), QStringLiteral("Something about number %1.").arg(held) } };
            if (const QString& group = groups[held % groups.size()]; !group.isEmpty())
                extra.insert(QStringLiteral("group"), group);
            if (held % 4 == 0)
                extra.insert(QStringLiteral("status"), QStringLiteral("read"));
            f.mail.addNotification(test::notificationJson(QStringLiteral("n%1").arg(held), extra));
        }
        for (int run = 0; run < plan.runs; ++run) {
            NotificationsView view(f.service.session, f.bindings, f.opener, f.clock);
            view.resize(900, 800);
            test::StepWatch shown;
            view.show();
            if (!test::runUntil([&] { return view.isLoaded(); }))
                qFatal("the notifications did not load");
            test::layOutAndPaint(&view);
            table.add("first show", size, shown.stop());

            // The first card made with a clear button.
            NotificationCard* card = nullptr;
            for (const WexaNotification& item : view.items()) {
                NotificationCard* made = view.card(item.id);
                if (made && made->clearButton() && item.status != QLatin1String("dismissed")) {
                    card = made;
                    break;
                }
            }
            if (!card)
                qFatal("no card to clear");
            const QString id = card->item().id;
            const int posts = int(f.notificationActions().size());
            test::StepWatch cleared;
            card->clearButton()->click();
            test::layOutAndPaint(&view);
            table.add("clear one notification", size, cleared.stop());
            if (view.card(id))
                qFatal("the card did not go");
            // The service's answer comes before the next run.
            if (!test::runUntil([&] { return f.notificationActions().size() > posts; }))
                qFatal("the dismissal was not sent");
            test::runUntil([] { return false; }, 30);
        }
        std::fprintf(stderr, "notifications: %d records done\n", size);
    }
    std::printf("notifications, %d runs per size, medians\n", plan.runs);
    table.print();
    test::BenchVerdict verdict("bench_notifications");
    table.judge(verdict, {});
    return verdict.exitCode();
}

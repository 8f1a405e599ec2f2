// How the Workspaces list grows with the workspaces it shows, against the
// local stand-in of the service: for each size, the first show (from the
// section coming on screen to its cards laid out and painted once) and
// deleting one workspace through its card's confirmation, in the interface
// thread's CPU time and in wall time, medians of a few runs with the growth
// per doubling. Not run by ctest; build it in a Release tree:
//   QT_QPA_PLATFORM=offscreen <build>/tests/workspaces/bench_workspaces_list [runs] [sizes...]

#include "fake_workspaces_service.h"
#include "recording_document_view.h"
#include "recording_url_opener.h"
#include "section_bench.h"
#include "signed_in_service.h"
#include "ui/capsule_button.h"
#include "ui/icon_button.h"
#include "ui/main_window_bindings.h"
#include "workspaces/workspace_card.h"
#include "workspaces/workspaces_view.h"

#include <QApplication>

#include <cstdio>

using namespace wexa;

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const test::BenchPlan plan = test::BenchPlan::from(app.arguments());
    test::SignedInService service;
    fake::FakeWorkspacesService standIn(service.server);
    MainWindowBindings bindings;
    test::RecordingUrlOpener opener;
    test::SizeTable table;
    const QString created = QDateTime::currentDateTimeUtc().addDays(-3).toString(Qt::ISODate);
    for (const int size : plan.sizes) {
        for (int run = 0; run < plan.runs; ++run) {
            standIn.clear();
            for (int i = 0; i < size; ++i) {
                standIn.add(QStringLiteral("ws-%1").arg(i), QStringLiteral("Workspace number %1").arg(i),
                    QStringLiteral("# Plan %1\n\nWhat we will do first, and then what comes after it.")
                        .arg(i),
                    {}, created, std::nullopt);
            }
            WorkspacesView view(service.session, bindings, opener,
                [](QWidget* parent) { return new test::RecordingDocumentView(parent); });
            view.resize(1000, 800);
            test::StepWatch shown;
            view.show();
            if (!test::runUntil([&] { return view.items().count() == size; }))
                qFatal("the workspaces did not load");
            test::layOutAndPaint(&view);
            table.add("first show", size, shown.stop());

            WorkspaceCard* card = view.cardsInOrder().value(0);
            if (!card)
                qFatal("no card");
            const QString id = card->item().id;
            card->deleteButton()->click();
            test::layOutAndPaint(&view);
            test::StepWatch deleted;
            card->confirmButton()->click();
            test::layOutAndPaint(&view);
            table.add("delete one workspace", size, deleted.stop());
            if (view.items().contains(id))
                qFatal("the workspace did not go");
            // The deletion outlives the view: had it not reached the stand-in
            // yet, it would take the workspace of that id from the next run,
            // whose list would then never come whole.
            if (!test::runUntil([&] { return !standIn.find(id); }))
                qFatal("the deletion did not reach the stand-in");
        }
        std::fprintf(stderr, "workspaces: %d records done\n", size);
    }
    std::printf("workspaces, %d runs per size, medians\n", plan.runs);
    table.print();
    test::BenchVerdict verdict("bench_workspaces_list");
    table.judge(verdict, {});
    return verdict.exitCode();
}

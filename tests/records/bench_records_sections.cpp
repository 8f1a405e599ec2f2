// How the Lists and Filing sections grow with the records they show, against
// the local stand-in of the service: for each size, the first show (from the
// section coming on screen to its answer laid out and painted once) and one
// change made through the section's own controls, in the interface thread's
// CPU time and in wall time, medians of a few runs with the growth per
// doubling. Not run by ctest; build it in a Release tree:
//   QT_QPA_PLATFORM=offscreen <build>/tests/records/bench_records_sections <shape> [runs] [sizes...]
// shape: lists-items (the records are items in four lists), lists-lists (one
// item in each of the records/2 lists), filing-folders (folders at Home) or
// filing-documents (documents in one folder).

#include "fake_filing_service.h"
#include "fake_lists_service.h"
#include "records/file_row.h"
#include "records/filing_view.h"
#include "records/item_row.h"
#include "records/list_card.h"
#include "records/lists_view.h"
#include "records/new_list_card.h"
#include "records_doubles.h"
#include "section_bench.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

#include <cstdio>

using namespace wexa;

namespace {

struct Bench {
    test::SignedInService service;
    fake::FakeListsService lists { service.server };
    fake::FakeFilingService filing { service.server };
    MainWindowBindings bindings;
    test::ManualClock clock;
    test::RecordingOpener opener;
    test::SizeTable table;
};

void seedListItems(Bench& b, int size)
{
    b.lists.clear();
    const QStringList ids { QStringLiteral("todo"), QStringLiteral("bills"), QStringLiteral("groceries"),
        QStringLiteral("ideas") };
    for (const QString& id : ids)
        b.lists.addList(id, QStringLiteral("custom"), false, id);
    for (int i = 0; i < size; ++i) {
        const QString& list = ids[i % ids.size()];
        QJsonObject item { { QStringLiteral("listId"), list },
            { QStringLiteral("type"), QStringLiteral("todo") },
            { QStringLiteral("title"), QStringLiteral("Item %1 of %2").arg(i).arg(list) } };
        if (list == QLatin1String("bills"))
            item.insert(QStringLiteral("amount"), QStringLiteral("%1.50").arg(i));
        if (i % 3 == 0)
            item.insert(
                QStringLiteral("due"), QStringLiteral("2026-12-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')));
        b.lists.addItem(item);
    }
}

void seedManyLists(Bench& b, int size)
{
    b.lists.clear();
    for (int i = 0; i < size / 2; ++i) {
        const QString id = QStringLiteral("list-%1").arg(i);
        b.lists.addList(QStringLiteral("List %1").arg(i), QStringLiteral("custom"), false, id);
        b.lists.addItem(
            { { QStringLiteral("listId"), id }, { QStringLiteral("type"), QStringLiteral("todo") },
                { QStringLiteral("title"), QStringLiteral("Only item of %1").arg(i) } });
    }
}

void benchLists(Bench& b, int size, int runs, bool manyLists)
{
    if (manyLists)
        seedManyLists(b, size);
    else
        seedListItems(b, size);
    for (int run = 0; run < runs; ++run) {
        ListsView view(b.service.session, b.bindings, b.clock);
        view.resize(1000, 800);
        test::StepWatch shown;
        view.show();
        if (!test::runUntil([&] { return view.isLoaded(); }))
            qFatal("the lists did not load");
        test::layOutAndPaint(&view);
        b.table.add("first show", size, shown.stop());

        // Tick off the first item of the first card.
        ListCard* card = view.cardsInOrder().value(0);
        ItemRow* row = card ? card->rows().value(0) : nullptr;
        if (!row)
            qFatal("no row to tick off");
        const qsizetype open = view.items().size();
        test::StepWatch ticked;
        row->tickButton()->click();
        test::layOutAndPaint(&view);
        b.table.add("tick one item off", size, ticked.stop());
        if (view.items().size() != open - 1)
            qFatal("the item did not go");

        // Add one item to the first card, through its field and Return. The
        // waits look at what costs nothing to read, so as not to be timed.
        card->draftField()->setText(QStringLiteral("One more"));
        const QString countBefore = card->countText();
        test::StepWatch added;
        QTest::keyClick(card->draftField(), Qt::Key_Return);
        if (!test::runUntil([&] { return card->countText() != countBefore; }))
            qFatal("the item was not added");
        test::layOutAndPaint(&view);
        b.table.add("add one item", size, added.stop());

        // Make one list through the new-list card: the section loads again.
        const qsizetype lists = view.lists().size();
        view.newListCard()->setCreating(true);
        view.newListCard()->nameField()->setText(QStringLiteral("Fresh %1").arg(run));
        test::StepWatch made;
        QTest::keyClick(view.newListCard()->nameField(), Qt::Key_Return);
        const QString told = QStringLiteral("%1 lists").arg(lists + 1);
        if (!test::runUntil([&] { return b.bindings.viewing() && b.bindings.viewing()->label == told; }))
            qFatal("the list was not made");
        test::layOutAndPaint(&view);
        b.table.add("make one list (a reload)", size, made.stop());
        // The view goes with nothing focused in it: the timing is the point here.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
    }
}

void seedFolders(Bench& b, int size, int& held)
{
    // Folders stay in the stand-in: each size adds what it lacks, half of
    // them at Home, each of the others inside one of those.
    QStringList home;
    for (; held < size; ++held) {
        if (held % 2 == 0)
            home.append(b.filing.addFolder(QStringLiteral("Folder %1").arg(held)));
        else
            b.filing.addFolder(QStringLiteral("Inner %1").arg(held),
                home.isEmpty() ? std::nullopt : std::optional(home.last()));
    }
}

void benchFolders(Bench& b, int size, int runs, int& held)
{
    seedFolders(b, size, held);
    for (int run = 0; run < runs; ++run) {
        FilingView view(b.service.session, b.bindings, b.opener, b.clock);
        view.resize(1000, 800);
        test::StepWatch shown;
        view.show();
        if (!test::runUntil([&] { return view.isLoaded(); }))
            qFatal("the folders did not load");
        test::layOutAndPaint(&view);
        b.table.add("first show", size, shown.stop());

        test::StepWatch typed;
        QTest::keyClick(view.nameField(), Qt::Key_N);
        test::layOutAndPaint(&view);
        b.table.add("type one letter of a folder's name", size, typed.stop());

        view.nameField()->setText(QStringLiteral("New %1").arg(held));
        test::StepWatch made;
        QTest::keyClick(view.nameField(), Qt::Key_Return);
        if (!test::runUntil([&] { return !view.isBusy(); }))
            qFatal("the folder was not made");
        test::layOutAndPaint(&view);
        b.table.add("make one folder", size, made.stop());
        ++held;
    }
}

void benchDocuments(Bench& b, int size, int runs)
{
    const QString folder = b.filing.addFolder(QStringLiteral("Documents of %1").arg(size));
    for (int i = 0; i < size; ++i) {
        b.filing.addFile({ { QStringLiteral("folderId"), folder },
                             { QStringLiteral("name"), QStringLiteral("Letter %1.pdf").arg(i) },
                             { QStringLiteral("contentType"), QStringLiteral("application/pdf") },
                             { QStringLiteral("from"), QStringLiteral("someone@example.com") },
                             { QStringLiteral("subject"), QStringLiteral("Letter number %1").arg(i) } },
            QByteArray("%PDF-1.4\n"));
    }
    for (int run = 0; run < runs; ++run) {
        FilingView view(b.service.session, b.bindings, b.opener, b.clock);
        view.resize(1000, 800);
        view.show();
        if (!test::runUntil([&] { return view.isLoaded(); }))
            qFatal("the folders did not load");
        test::layOutAndPaint(&view);

        b.bindings.setViewing(std::nullopt);
        test::StepWatch shown;
        view.setCurrent(folder);
        if (!test::runUntil([&] {
                const std::optional<Viewing> told = b.bindings.viewing();
                return told && told->detail && told->detail->startsWith(QLatin1String("Documents here"));
            }))
            qFatal("the documents did not load");
        test::layOutAndPaint(&view);
        b.table.add("first show of a folder's documents", size, shown.stop());
        if (view.files().size() != size)
            qFatal("the documents did not all come");

        FileRow* row = view.rows().value(0);
        if (!row)
            qFatal("no document row");
        const qsizetype opened = b.opener.opened.size();
        test::StepWatch open;
        row->click();
        if (!test::runUntil([&] { return b.opener.opened.size() > opened; }))
            qFatal("the document did not open");
        test::layOutAndPaint(&view);
        b.table.add("open one document", size, open.stop());
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList arguments = app.arguments();
    const QString shape = arguments.value(1, QStringLiteral("lists-items"));
    if (arguments.size() > 1)
        arguments.removeAt(1);
    const test::BenchPlan plan = test::BenchPlan::from(arguments);
    Bench b;
    int heldFolders = 0;
    for (const int size : plan.sizes) {
        if (shape == QLatin1String("lists-items"))
            benchLists(b, size, plan.runs, false);
        else if (shape == QLatin1String("lists-lists"))
            benchLists(b, size, plan.runs, true);
        else if (shape == QLatin1String("filing-folders"))
            benchFolders(b, size, plan.runs, heldFolders);
        else if (shape == QLatin1String("filing-documents"))
            benchDocuments(b, size, plan.runs);
        else
            qFatal("unknown shape %s", qPrintable(shape));
        std::fprintf(stderr, "%s: %d records done\n", qPrintable(shape), size);
    }
    std::printf("%s, %d runs per size, medians\n", qPrintable(shape), plan.runs);
    b.table.print();
    test::BenchVerdict verdict("bench_records_sections " + shape.toStdString());
    b.table.judge(verdict, {});
    return verdict.exitCode();
}

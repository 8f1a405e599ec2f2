/*
 * Builds sections directly from the table, with no main window around them: a data-driven test
 * makes one view per surface, and a second drives the ask section to see which chooser it reaches.
 * The signed-in service is made once and shared, while each run gets its own fixture, bindings and
 * context.
 */
#include "shell_fixture.h"

#include "app/section_table.h"
#include "ask/ask_view.h"
#include "ui/main_window_bindings.h"
#include "ui/section_context.h"

#include <QTest>

using namespace wexa;

Q_DECLARE_METATYPE(wexa::Surface)

// The section table builds every section, and a section gets the services of
// the context it is built with, not the desktop's.
class TestSectionTable : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;

private Q_SLOTS:
    void initTestCase() { m_service = std::make_unique<test::SignedInService>(); }

    void everySectionHasAView_data()
    {
        QTest::addColumn<Surface>("surface");
        // Rows come from allSurfaces(), so a surface added there is tested without a change here.
        for (Surface surface : allSurfaces())
            QTest::newRow(qPrintable(rawValue(surface))) << surface;
    }

    void everySectionHasAView()
    {
        QFETCH(Surface, surface);
        test::ShellFixture f(*m_service, false);
        MainWindowBindings bindings;
        const SectionServices services = f.sectionServices();
        const SectionContext context { f.service.session, *f.machine, bindings, services.opener,
            services.chooser, services.clock };
        // A surface with no maker fails here, before make() is called for it.
        QVERIFY(SectionTable::maker(surface));
        // Declared last, the view is destroyed first, while the fixture and bindings its context
        // refers to still exist.
        std::unique_ptr<QWidget> view(SectionTable::make(surface, context));
        QVERIFY(view);
    }

    void askAttachesThroughTheContextsChooser()
    {
        test::ShellFixture f(*m_service, false);
        MainWindowBindings bindings;
        const SectionServices services = f.sectionServices();
        const SectionContext context { f.service.session, *f.machine, bindings, services.opener,
            services.chooser, services.clock };
        std::unique_ptr<QWidget> view(SectionTable::make(Surface::ask, context));
        auto* ask = qobject_cast<AskView*>(view.get());
        QVERIFY(ask);
        ask->attach();
        // The count is read from the fixture's own chooser: a request sent to another one leaves
        // it at 0, and the wait fails after two seconds.
        QVERIFY(QTest::qWaitFor([&] { return f.chooser.fileRequests() == 1; }, 2000));
    }
};

QTEST_MAIN(TestSectionTable)
#include "test_section_table.moc"

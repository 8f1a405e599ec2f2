/*
 * Exercises a message widget that belongs to a section, either floating near its top or standing
 * in a row of controls. Time comes from a clock the tests move by hand, so how long a text stays
 * is checked without waiting. Most cases build a shown section with a message in it, set the
 * option under test, say a text, and then read back the text, the geometry or the accessible
 * strings.
 */
#include "manual_clock.h"
#include "outside_text_check.h"
#include "ui/section_message.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>

using namespace wexa;
using namespace std::chrono_literals;

// Test columns and QFETCH need types known to Qt's meta-type system. The macro has to stand
// outside any namespace, hence the full names.
Q_DECLARE_METATYPE(wexa::SectionMessage::Renewal)
Q_DECLARE_METATYPE(wexa::SectionMessage::Announcement)

class TestSectionMessage : public QObject {
    Q_OBJECT

private:
    // Shared by all cases and never set back, so tests only move it by relative steps. As a member
    // it outlives the widgets that are given it.
    test::ManualClock m_clock;

    // Holds a QWidget by value, which can be neither copied nor moved, so host() hands it out on
    // the heap.
    struct Host {
        QWidget section;
        // A child of the section, which deletes it; the pointer is good only while the Host lives.
        SectionMessage* message;
    };

    std::unique_ptr<Host> host(int width = 600)
    {
        auto made = std::make_unique<Host>();
        made->section.resize(width, 400);
        // The 3 seconds given here are what the clock steps in the cases below are measured
        // against.
        made->message = new SectionMessage(m_clock, SectionMessage::Look::notice(), 3s, &made->section);
        // A child widget counts as visible only when its parents are, so the isVisible() checks
        // need the section shown.
        made->section.show();
        return made;
    }

private Q_SLOTS:
    // A second saying 2 seconds into a 3-second message: how long each text
    // stays depends on the renewal, and an earlier text's end never takes a
    // different later one away.
    void aSayingLastsItsTime_data()
    {
        QTest::addColumn<SectionMessage::Renewal>("renewal");
        QTest::addColumn<QString>("second");
        // The text expected 3 seconds after the first saying and 1 second after the second; empty
        // means the message has gone.
        QTest::addColumn<QString>("atThreeSeconds");
        const QString one = QStringLiteral("One");
        const QString two = QStringLiteral("Two");
        // Another text gets time of its own under either renewal: "Two", said at 2 seconds,
        // outlasts the end of "One" at 3 and is gone by 5.
        QTest::newRow("first time, another text") << SectionMessage::Renewal::keepsFirstTime << two << two;
        // Saying "One" again at 2 seconds does not extend it: it still ends at 3.
        QTest::newRow("first time, the same text")
            << SectionMessage::Renewal::keepsFirstTime << one << QString();
        QTest::newRow("restarted, another text") << SectionMessage::Renewal::restartsTime << two << two;
        // Here the repeat starts the 3 seconds again, so "One" is still shown at 3 and ends at 2 +
        // 3 = 5.
        QTest::newRow("restarted, the same text") << SectionMessage::Renewal::restartsTime << one << one;
    }
    void aSayingLastsItsTime()
    {
        QFETCH(SectionMessage::Renewal, renewal);
        QFETCH(QString, second);
        QFETCH(QString, atThreeSeconds);
        const auto made = host();
        made->message->setRenewal(renewal);
        made->message->say(QStringLiteral("One"));
        QVERIFY(made->message->isVisible());
        m_clock.advance(2s);
        made->message->say(second);
        QCOMPARE(made->message->shown(), second);
        // Brings the clock to exactly the first text's end, which already counts as over.
        m_clock.advance(1s);
        QCOMPARE(made->message->shown(), atThreeSeconds);
        m_clock.advance(2s);
        QCOMPARE(made->message->shown(), QString());
        QVERIFY(!made->message->isVisible());
    }

    void aStandingMessageStaysUntilReplaced()
    {
        const auto made = host();
        made->message->stand(QStringLiteral("Couldn't load."));
        m_clock.advance(1min);
        QCOMPARE(made->message->shown(), QStringLiteral("Couldn't load."));
        // A said text replaces the standing one for good: when it ends, nothing is shown and the
        // standing text does not return.
        made->message->say(QStringLiteral("Saved."));
        m_clock.advance(3s);
        QCOMPARE(made->message->shown(), QString());
    }

    // The message sits centred the set distance below the top, follows the
    // section's width, and goes just below a control it would cover.
    void itSitsAtTheTopCentre_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QRect>("control");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("expectedTop");
        QTest::newRow("nothing in the way") << 600 << QRect() << 12 << 12;
        QTest::newRow("narrow section") << 301 << QRect() << 54 << 54;
        // The control covers y 40 to 69, and a message at 54 would overlap it. It goes to 78, 8
        // pixels below the control's end at 70.
        QTest::newRow("a row in the way") << 600 << QRect(0, 40, 600, 30) << 54 << 78;
        // This control shares the message's height but is only 20 wide at the left edge, so a
        // centred message does not touch it and keeps its top.
        QTest::newRow("a control beside it") << 600 << QRect(0, 40, 20, 30) << 54 << 54;
    }
    void itSitsAtTheTopCentre()
    {
        QFETCH(int, width);
        QFETCH(QRect, control);
        QFETCH(int, top);
        QFETCH(int, expectedTop);
        const auto made = host(900);
        if (control.isValid()) {
            auto* row = new QWidget(&made->section);
            row->setGeometry(control);
            row->show();
            made->message->keepClearOf({ row });
        }
        made->message->setTop(top);
        made->message->say(QStringLiteral("Couldn't open that document."));
        // The text was said while the section was 900 wide, so the checks pass only if the message
        // is placed again on a resize.
        made->section.resize(width, 400);
        QCOMPARE(made->message->y(), expectedTop);
        // Allows one pixel for rounding, as the centre of a 301 wide section falls between two
        // pixels.
        QVERIFY(qAbs(made->message->geometry().center().x() - width / 2) <= 1);
        QCOMPARE(made->message->size(), made->message->sizeHint());
    }

    // In a row of controls the message stands where the row puts it: beside
    // the controls before it, centred in the row's height, at its own width
    // where there is room and narrower where there is not (the row never
    // needs more room for it), over nothing, also once the section is resized.
    void inALayoutItStandsBesideTheControls_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("whole");
        QTest::newRow("room to spare") << 700 << true;
        // Margins of 40 and buttons of 60 and 140 leave at most 90 of the 330 pixels for the
        // message, before spacing; at 700 they leave at most 460.
        QTest::newRow("a narrow row") << 330 << false;
    }
    void inALayoutItStandsBesideTheControls()
    {
        QFETCH(int, width);
        QFETCH(bool, whole);
        QWidget section;
        section.resize(900, 46);
        auto* row = new QHBoxLayout(&section);
        row->setContentsMargins(20, 0, 20, 0);
        row->setSpacing(4);
        auto* crumb = new QPushButton(QStringLiteral("Home"), &section);
        crumb->setFixedSize(60, 26);
        row->addWidget(crumb);
        auto* message = new SectionMessage(m_clock, SectionMessage::Look::problem(), 3s, &section);
        // In a 46 high section a top of 54 would put the message outside, so the later checks fail
        // if this setting wins over the layout.
        message->setTop(54);
        row->addWidget(message);
        row->addStretch(1);
        auto* button = new QPushButton(QStringLiteral("Show older versions"), &section);
        button->setFixedSize(140, 26);
        row->addWidget(button);
        section.show();
        QVERIFY(QTest::qWaitForWindowExposed(&section));

        message->say(QStringLiteral("Couldn't open that document."));
        section.resize(width, 46);
        // Layout requests are posted events; delivering them here makes the geometry read below
        // current.
        QCoreApplication::sendPostedEvents();
        QVERIFY(message->isVisible());
        const QRect spot = message->geometry();
        // QRect::right() is the last pixel inside, hence the 1: the crumb covers x 20 to 79, so
        // with a spacing of 4 the message starts at 84.
        QCOMPARE(spot.left(), crumb->geometry().right() + 1 + row->spacing());
        QVERIFY(!spot.intersects(button->geometry()));
        QVERIFY(section.rect().contains(spot));
        QVERIFY(qAbs(spot.center().y() - section.height() / 2) <= 1);
        QVERIFY(row->minimumSize().width() <= width);
        if (whole)
            QCOMPARE(spot.size(), message->sizeHint());
        else
            QVERIFY(spot.width() < message->sizeHint().width());
        // A message squeezed below its own width still reports the whole text.
        QCOMPARE(message->shown(), QStringLiteral("Couldn't open that document."));
    }

    void itTakesNoClicks()
    {
        const auto made = host();
        made->message->say(QStringLiteral("Saved."));
        // With this attribute Qt passes mouse events to what lies beneath, so a message over a
        // control does not block it.
        QVERIFY(made->message->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void screenReadersHearWhatTheSectionAnnounces_data()
    {
        QTest::addColumn<SectionMessage::Announcement>("announcement");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        const QString saved = QStringLiteral("Saved.");
        // In this mode the said text appears in neither the name nor the description.
        QTest::newRow("name only") << SectionMessage::Announcement::nameOnly << QStringLiteral("Message")
                                   << QString();
        QTest::newRow("text as description")
            << SectionMessage::Announcement::textAsDescription << QStringLiteral("Message") << saved;
        QTest::newRow("text as name") << SectionMessage::Announcement::textAsName << saved << QString();
    }
    void screenReadersHearWhatTheSectionAnnounces()
    {
        QFETCH(SectionMessage::Announcement, announcement);
        QFETCH(QString, name);
        QFETCH(QString, description);
        const auto made = host();
        made->message->setAnnouncement(announcement);
        made->message->say(QStringLiteral("Saved."));
        QCOMPARE(made->message->accessibleName(), name);
        QCOMPARE(made->message->accessibleDescription(), description);
    }

    // Outside text said over a section shows as written.
    void outsideTextShowsAsWritten_data() { test::addHostileTexts(); }
    void outsideTextShowsAsWritten()
    {
        QFETCH(QString, hostile);
        const auto made = host();
        made->message->say(hostile);
        // Plain text format shows markup as its characters instead of interpreting it.
        QCOMPARE(made->message->textFormat(), Qt::PlainText);
        // The findings are joined into one string and compared with an empty one, so a failure
        // prints them.
        QCOMPARE(test::notAsWritten(made->message, hostile).join(u'\n'), QString());
        QCOMPARE(made->message->shown(), hostile);
    }
};

QTEST_MAIN(TestSectionMessage)
#include "test_section_message.moc"

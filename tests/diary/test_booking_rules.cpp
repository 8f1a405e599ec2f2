/*
 * Checks the text, validation and JSON rules behind booking a meeting and setting a working week,
 * by calling them directly with small values and comparing exact results. Qt Test runs the private
 * slots of the class; a slot whose name ends in _data fills a table, and the slot of the same name
 * without that ending then runs once per row, fetching the columns by name. The remaining slots
 * build their own Availability or BookingConfig and walk through several cases in order. The class
 * has no fields, so nothing is carried from one slot to the next. Two helpers at the top build a
 * day of slots and read a JSON body back.
 */
#include "diary/booking_rules.h"
#include "diary/handle_filter.h"
#include "diary/working_week_rules.h"
#include "fixed_zone.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace wexa;

namespace {

// Builds a day whose slots start at the date, a "T" and the label, so "2026-03-10" with "09:00"
// starts at "2026-03-10T09:00". The weekday, day number and month are fixed whatever the date, so
// a header made from any of these days reads TUE 10 MAR.
BookingDay day(const QString& date, const QStringList& labels)
{
    BookingDay day { date, QStringLiteral("Tue"), QStringLiteral("10"), QStringLiteral("Mar"), {} };
    // Repeated labels are kept as separate slots, which the count and the lookup by label in
    // theChosenDay both rely on.
    for (const QString& label : labels)
        day.slots.append({ date + QLatin1Char('T') + label, QString(), label });
    return day;
}

// A body that does not parse, or is not an object, comes back as an empty object, so a bad body
// shows up as a failed comparison and not as a crash.
QJsonObject json(const QByteArray& body) { return QJsonDocument::fromJson(body).object(); }

} // namespace

class TestBookingRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void where_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("expected");
        // A phone number is added after the word "Phone", while an address or an online note
        // replaces the default words altogether.
        QTest::newRow("phone with a number") << "phone"
                                             << "+44 20 7946 0000"
                                             << "Phone · +44 20 7946 0000";
        QTest::newRow("phone alone") << "phone"
                                     << ""
                                     << "Phone";
        QTest::newRow("in person with an address") << "in_person"
                                                   << "4 Mill Street"
                                                   << "4 Mill Street";
        QTest::newRow("in person alone") << "in_person"
                                         << ""
                                         << "In person";
        QTest::newRow("online alone") << "online"
                                      << ""
                                      << "Google Meet";
        QTest::newRow("online with a note") << "online"
                                            << "Link follows"
                                            << "Link follows";
        // A location the rules don't know reads the same as "online" with no detail.
        QTest::newRow("unknown place") << "moon"
                                       << ""
                                       << "Google Meet";
    }
    void where()
    {
        QFETCH(QString, location);
        QFETCH(QString, detail);
        QFETCH(QString, expected);
        QCOMPARE(BookingRules::where(location, detail), expected);
    }

    void bookedMessage_data()
    {
        // The columns must be declared before the rows, and their types must match the QFETCH
        // types in bookedMessage, or the fetch stops the test.
        QTest::addColumn<MadeBooking>("made");
        QTest::addColumn<QString>("expected");
        QTest::newRow("meet link and a new contact")
            << MadeBooking { "Tuesday at 10:00", QStringLiteral("https://meet/x"), true, {} }
            << "Tuesday at 10:00\n\nA Meet link went out with the invitation.\n\nAdded them to Contacts with "
               "a "
               "document folder.";
        // The link is optional, and an empty string inside it is still a value. The sentence about
        // the invitation depends on the value being there, not on its text; only std::nullopt, as
        // in the next row, leaves it out.
        QTest::newRow("an empty meet link still counts")
            << MadeBooking { "Tue", QString(), false, {} }
            << "Tue\n\nA Meet link went out with the invitation.\n\nUpdated the contact Wexa already had.";
        // The third field picks the closing sentence: true says the contact was added, false says
        // it was updated. The parts are joined by a blank line, so leaving one out must not leave
        // a double gap.
        QTest::newRow("no link, known contact") << MadeBooking { "Tue", std::nullopt, false, {} }
                                                << "Tue\n\nUpdated the contact Wexa already had.";
    }
    void bookedMessage()
    {
        QFETCH(MadeBooking, made);
        QFETCH(QString, expected);
        QCOMPARE(BookingRules::bookedMessage(made), expected);
    }

    void theChosenDay()
    {
        Availability page;
        page.days = { day("2026-03-10", { "09:00", "09:00", "10:00" }), day("2026-03-11", {}),
            day("2026-03-12", { "11:00" }), day("2026-03-13", {}), day("2026-03-16", { "15:00" }) };
        // With nothing chosen yet, the key falls to the first day of this page, and chosenDay must
        // agree with it.
        QCOMPARE(BookingRules::chosenKey(page, std::nullopt), QStringLiteral("2026-03-10"));
        QCOMPARE(BookingRules::chosenDay(page, std::nullopt)->date, QStringLiteral("2026-03-10"));
        // Any listed day, not only those with boxes.
        QCOMPARE(
            BookingRules::chosenDay(page, QStringLiteral("2026-03-16"))->date, QStringLiteral("2026-03-16"));
        // A chosen date that is not on the page gives no day at all; it does not fall back to the
        // first one as an absent choice does.
        QCOMPARE(BookingRules::chosenDay(page, QStringLiteral("2026-04-01")), std::nullopt);
        // An empty page has no first day to fall back to, so the key is absent and callers must
        // check before using it.
        QCOMPARE(BookingRules::chosenKey(Availability {}, std::nullopt), std::nullopt);
        // The count is of slots, not of distinct labels: 09:00, 09:00 and 10:00 make 3. A day
        // without slots still gets a header, with 0.
        QCOMPARE(BookingRules::dayHeader(page.days[0]), QStringLiteral("TUE 10 MAR — 3 OPEN"));
        QCOMPARE(BookingRules::dayHeader(page.days[1]), QStringLiteral("TUE 10 MAR — 0 OPEN"));
        // The service's words are shown as they are, markers and all.
        BookingDay marked = page.days[0];
        // With chained QString::arg calls, a "%1" brought in by one value would be filled by the
        // next call, and the count could land where the month belongs. The header has to put the
        // values in without reading them again as markers.
        marked.month = QStringLiteral("%1");
        QCOMPARE(BookingRules::dayHeader(marked), QStringLiteral("TUE 10 %1 — 3 OPEN"));
        // The label keeps the case of the day's own words; only the header turns them to capitals.
        QCOMPARE(BookingRules::dayLabel(page.days[0]), QStringLiteral("Tue 10 Mar"));
        // Two times with one label: the first.
        QCOMPARE(BookingRules::slotLabelled(page.days[0], QStringLiteral("09:00"))->startISO,
            page.days[0].slots[0].startISO);
        QCOMPARE(BookingRules::slotLabelled(page.days[0], QStringLiteral("12:00")), std::nullopt);
    }

    void theLink()
    {
        // The site address ends in a slash on purpose: the links below must have just one slash
        // before "book".
        const QUrl site(QStringLiteral("https://wexa.example/"));
        BookingConfig config;
        // Without a config, or with one that has no slug yet, there is no link to give out, so the
        // result is empty. The strip shows an ellipsis in place of the slug for those same two
        // cases.
        QCOMPARE(BookingRules::bookingLink(site, std::nullopt), QString());
        QCOMPARE(BookingRules::bookingLink(site, config), QString());
        QCOMPARE(BookingRules::stripLink(site, std::nullopt), QStringLiteral("wexa.example/book/…"));
        QCOMPARE(BookingRules::stripLink(site, config), QStringLiteral("wexa.example/book/…"));
        config.slug = QStringLiteral("ada-l");
        QCOMPARE(BookingRules::bookingLink(site, config), QStringLiteral("https://wexa.example/book/ada-l"));
        QCOMPARE(BookingRules::stripLink(site, config), QStringLiteral("wexa.example/book/ada-l"));
        // The scheme goes but the port stays, since the address would point elsewhere without it.
        QCOMPARE(BookingRules::siteWithoutScheme(QUrl(QStringLiteral("http://127.0.0.1:8080"))),
            QStringLiteral("127.0.0.1:8080"));
    }

    void readiness_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("ready");
        QTest::newRow("plain") << "Ada"
                               << "ada@example.com" << true;
        QTest::newRow("upper case address") << "Ada"
                                            << "Ada@Example.COM" << true;
        // The name must hold something other than white space, and the no-break space in the next
        // row counts as white space too.
        QTest::newRow("name of spaces") << "  \t "
                                        << "ada@example.com" << false;
        QTest::newRow("name of a no-break space") << "\u00A0"
                                                  << "ada@example.com" << false;
        QTest::newRow("no name") << ""
                                 << "ada@example.com" << false;
        // The address is judged exactly as given. BookingRules::request trims spaces and tabs
        // around it but ready does not, so the same text can fail here before trimming and pass
        // after it.
        QTest::newRow("space before the address") << "Ada"
                                                  << " ada@example.com" << false;
        QTest::newRow("space after the address") << "Ada"
                                                 << "ada@example.com " << false;
        QTest::newRow("no full stop after the at") << "Ada"
                                                   << "ada@example" << false;
        QTest::newRow("second at") << "Ada"
                                   << "ada@ex@ample.com" << false;
        QTest::newRow("nothing before the at") << "Ada"
                                               << "@example.com" << false;
        // In many regular expressions "$" also matches just before a final line break, so a
        // pattern ending that way would let this address through.
        QTest::newRow("trailing line break") << "Ada"
                                             << "ada@example.com\n"
                                             << false;
        // A full stop after the at is not enough; something has to follow it.
        QTest::newRow("full stop at the end") << "Ada"
                                              << "ada@example." << false;
    }
    void readiness()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(bool, ready);
        QCOMPARE(BookingRules::ready(name, email), ready);
    }

    void theRequestTrimsAllButTheNotes()
    {
        // The em space after the name goes as well as the tab and plain spaces. The address is
        // also put in lower case, the empty field stays empty, and the notes keep their outer
        // spaces and line break.
        const BookingRules::BookingRequest request
            = BookingRules::request(QStringLiteral("2026-03-10T09:00:00Z"),
                QStringLiteral("\t Ada Lovelace \u2003"), QStringLiteral(" ADA@Example.com\t"), QString(),
                QStringLiteral(" 0123 "), QStringLiteral("  line one\nline two  "));
        // The extra parentheses around the expected value are needed because the preprocessor
        // would otherwise take the commas inside the braces as separators between the arguments of
        // QCOMPARE.
        QCOMPARE(request,
            (BookingRules::BookingRequest { QStringLiteral("2026-03-10T09:00:00Z"),
                QStringLiteral("Ada Lovelace"), QStringLiteral("ada@example.com"), QString(),
                QStringLiteral("0123"), QStringLiteral("  line one\nline two  ") }));
        // Line breaks are not trimmed.
        QCOMPARE(BookingRules::trimSpacesAndTabs(QStringLiteral("\n Ada \n")), QStringLiteral("\n Ada \n"));
    }

    void bookingFailures_data()
    {
        QTest::addColumn<ServiceFailure>("failure");
        QTest::addColumn<QString>("shown");
        // Only a failure carrying the service's own message is shown word for word.
        QTest::newRow("the service's words")
            << ServiceFailure::server(QStringLiteral("That time is gone.")) << "That time is gone.";
        QTest::newRow("signed out") << ServiceFailure::signedOut()
                                    << "That didn't go through. Try another time.";
        QTest::newRow("offline") << ServiceFailure::offline() << "That didn't go through. Try another time.";
        // This failure has a text of its own, yet the general sentence is shown in its place, so
        // system wording does not reach the person booking.
        QTest::newRow("lost connection") << ServiceFailure::system(QStringLiteral("Connection closed"))
                                         << "That didn't go through. Try another time.";
    }
    void bookingFailures()
    {
        QFETCH(ServiceFailure, failure);
        QFETCH(QString, shown);
        QCOMPARE(BookingRules::bookingFailure(failure), shown);
    }

    void handleFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("upper case turns lower") << "AdaL"
                                                << "adal";
        QTest::newRow("space, underscore and full stop go") << "ada l_o.v"
                                                            << "adalov";
        QTest::newRow("dashes anywhere") << "-ada--l-"
                                         << "-ada--l-";
        QTest::newRow("accented letter, composed") << "Jos\u00C9"
                                                   << "jos\u00E9";
        // Here the accent is a separate combining mark after the "e". It is kept as it stands: the
        // filter neither drops the mark nor joins the two into one character.
        QTest::newRow("accented letter, decomposed") << "jose\u0301"
                                                     << "jose\u0301";
        // Number characters beyond 0 to 9 are kept, here an Arabic-Indic three and the sign for
        // one half.
        QTest::newRow("other numbers") << "a\u0663\u00BD"
                                       << "a\u0663\u00BD";
        QTest::newRow("symbols and punctuation") << "a/b?c!d@e$f+g"
                                                 << "abcdefg";
        // This character takes two UTF-16 units in a QString, and both must go; half a pair left
        // behind would be broken text.
        QTest::newRow("emoji") << "ada\U0001F600"
                               << "ada";
        // Lower case turns this one letter into two characters, an "i" and a combining dot. The
        // dot has to survive the filter, or a second pass over the result would give something
        // different from the first.
        QTest::newRow("dotted capital I") << "\u0130stanbul"
                                          << "i\u0307stanbul";
        QTest::newRow("empty") << ""
                               << "";
    }
    void handleFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(filterHandle(typed), kept);
        QCOMPARE(filterHandle(kept), kept); // a second pass changes nothing
    }

    void menus_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QVariantList>("values");
        QTest::newRow("length") << "durationMins"
                                << "Length"
                                << QStringList { "15 minutes", "20 minutes", "30 minutes", "45 minutes",
                                       "60 minutes", "90 minutes" }
                                << QVariantList { 15, 20, 30, 45, 60, 90 };
        // Zero is shown as a word, "None" here and "Any time" for the notice, but the value sent
        // is still the number 0.
        QTest::newRow("buffer") << "bufferMins"
                                << "Buffer between meetings"
                                << QStringList { "None", "5 minutes", "10 minutes", "15 minutes",
                                       "30 minutes" }
                                << QVariantList { 0, 5, 10, 15, 30 };
        // The unit is added without a singular form, so 1 reads "1 hours".
        QTest::newRow("notice") << "minNoticeHours"
                                << "Shortest notice"
                                << QStringList { "Any time", "1 hours", "2 hours", "4 hours", "12 hours",
                                       "24 hours", "48 hours" }
                                << QVariantList { 0, 1, 2, 4, 12, 24, 48 };
        QTest::newRow("most a day") << "maxPerDay"
                                    << "Most in one day"
                                    << QStringList { "1", "2", "3", "4", "5", "6", "8", "10" }
                                    << QVariantList { 1, 2, 3, 4, 5, 6, 8, 10 };
        QTest::newRow("how far") << "horizonDays"
                                 << "How far ahead"
                                 << QStringList { "7 days", "14 days", "21 days", "30 days", "60 days" }
                                 << QVariantList { 7, 14, 21, 30, 60 };
        QTest::newRow("where") << "location"
                               << "Where" << QStringList { "Google Meet", "Phone", "In person" }
                               << QVariantList { "online", "phone", "in_person" };
    }
    void menus()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QFETCH(QStringList, texts);
        QFETCH(QVariantList, values);
        const auto& menus = WorkingWeekRules::menus();
        const auto menu
            = std::find_if(menus.begin(), menus.end(), [&](const auto& m) { return m.key == key; });
        // Must come before the iterator is used: QVERIFY leaves the function when no menu has the
        // key, and reading through the end iterator would be undefined.
        QVERIFY(menu != menus.end());
        QCOMPARE(menu->label, label);
        QStringList shown;
        QVariantList sent;
        for (const WorkingWeekRules::MenuEntry& entry : menu->entries) {
            shown.append(entry.text);
            // Going through QVariant lets one column hold both the number lists and the strings of
            // the location menu.
            sent.append(entry.value.toVariant());
        }
        QCOMPARE(shown, texts);
        QCOMPARE(sent, values);
    }

    void menusShowTheStoredValueOnlyWhenItIsAnEntry()
    {
        BookingConfig config;
        // The stored values are one that is in its menu and two that are not: 1 is the second
        // notice entry, so its index is 1, while 7 is missing from 0, 5, 10, 15, 30 and "moon" is
        // no location entry.
        config.minNoticeHours = 1;
        config.bufferMins = 7;
        config.location = QStringLiteral("moon");
        const auto& menus = WorkingWeekRules::menus();
        // Menus are picked by position here: 1 is the buffer, 2 the notice and 5 the location. A
        // change of order in WorkingWeekRules::menus means changing these numbers too.
        QCOMPARE(WorkingWeekRules::entryIndex(menus[2], WorkingWeekRules::stored(config, menus[2].key)), 1);
        QCOMPARE(WorkingWeekRules::entryIndex(menus[1], WorkingWeekRules::stored(config, menus[1].key)),
            std::nullopt);
        // The menu shows no choice for an unknown location, although BookingRules::where words the
        // same value as Google Meet.
        QCOMPARE(WorkingWeekRules::entryIndex(menus[5], WorkingWeekRules::stored(config, menus[5].key)),
            std::nullopt);
        // Equals the number of rows in menus_data, so a menu added without a row there is noticed.
        QCOMPARE(menus.size(), 6);
    }

    void detailLabelAndDayNames()
    {
        QCOMPARE(WorkingWeekRules::detailLabel(QStringLiteral("in_person")), QStringLiteral("Address"));
        QCOMPARE(WorkingWeekRules::detailLabel(QStringLiteral("phone")), QStringLiteral("Number to call"));
        QCOMPARE(WorkingWeekRules::detailLabel(QStringLiteral("online")), QStringLiteral("Note (optional)"));
        // An unknown location gets the same label as "online".
        QCOMPARE(WorkingWeekRules::detailLabel(QStringLiteral("moon")), QStringLiteral("Note (optional)"));
        QCOMPARE(WorkingWeekRules::dayName(0), QStringLiteral("Sunday"));
        QCOMPARE(WorkingWeekRules::dayName(6), QStringLiteral("Saturday"));
        // Days count from 0 for Sunday. Outside 0 to 6 the name is built from the index plus one,
        // so 7 gives "Day 8" and -1 gives "Day 0", with no read past the list of names.
        QCOMPARE(WorkingWeekRules::dayName(7), QStringLiteral("Day 8"));
        QCOMPARE(WorkingWeekRules::dayName(-1), QStringLiteral("Day 0"));
    }

    void times_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sent");
        // Both parts need two digits, within 00 to 23 and 00 to 59, with a colon between them and
        // nothing around them.
        for (const char* good : { "00:00", "09:30", "23:59", "19:05" })
            QTest::newRow(good) << good << true;
        for (const char* bad :
            { "24:00", "9:30", "09:60", "09.30", " 09:30", "09:30 ", "09:30\n", "0930", "", "09:3" })
            QTest::newRow(qPrintable(QStringLiteral("'%1'").arg(QString::fromLatin1(bad)))) << bad << false;
    }
    void times()
    {
        QFETCH(QString, text);
        QFETCH(bool, sent);
        QCOMPARE(WorkingWeekRules::isTime(text), sent);
    }

    void theBodies()
    {
        QCOMPARE(json(WorkingWeekRules::settingBody(QStringLiteral("maxPerDay"), 6)),
            (QJsonObject { { QStringLiteral("maxPerDay"), 6 } }));
        // Without a config there is no stored week to apply the change to, so the body is an empty
        // object and not a week of made-up days.
        QCOMPARE(WorkingWeekRules::daysBody(std::nullopt, 3, { { QStringLiteral("on"), false } }),
            QByteArrayLiteral("{}"));
        BookingConfig config;
        // A week with Monday to Friday on, indexes 1 to 5, and the same hours for all seven days.
        for (int i = 0; i < 7; ++i)
            config.days.append({ i, i >= 1 && i <= 5, QStringLiteral("09:00"), QStringLiteral("17:00") });
        const QJsonArray days
            = json(WorkingWeekRules::daysBody(config, 3, { { QStringLiteral("on"), false } }))
                  .value(QStringLiteral("days"))
                  .toArray();
        // The whole week is sent even though one day changed.
        QCOMPARE(days.size(), 7);
        // Wednesday off, its hours unchanged; the others as stored.
        QCOMPARE(days[3].toObject(),
            (QJsonObject { { QStringLiteral("on"), false },
                { QStringLiteral("start"), QStringLiteral("09:00") },
                { QStringLiteral("end"), QStringLiteral("17:00") } }));
        QCOMPARE(days[2].toObject().value(QStringLiteral("on")), QJsonValue(true));
        QCOMPARE(days[0].toObject().value(QStringLiteral("on")), QJsonValue(false));
        // The index is left out of the body, so a day is known only by its place in the array and
        // the order must be kept.
        QVERIFY(!days[0].toObject().contains(QStringLiteral("index")));
    }
};

// The moc include after this is needed because a class with Q_OBJECT is defined in a source file;
// it has to come after the class, and without it the class's meta-object code would be missing at
// link time.
WEXA_TEST_MAIN_IN_LONDON(TestBookingRules)
#include "test_booking_rules.moc"

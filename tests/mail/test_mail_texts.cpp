// The text rules of the notifications and the reader: sender names and
// initials, readable dates, the proposed mute phrase, the web-mail link, the
// addresses from mail that may be opened, the headline, the grouping and the
// lines the list shows for it.

#include "mail/notification_groups.h"
#include "mail/outside_address.h"
#include "mail/readable_date.h"
#include "mail/sender_name.h"
#include "mail/subject_stem.h"
#include "mail/web_mail_link.h"

#include <QTest>

using namespace wexa;

namespace {

// Builds a notification for the headline and grouping tests. The id doubles as the title, and the
// creation time is the same for them all, so time cannot tell two notes apart and the order
// expected in the grouping test has to come from group names and list position. Without a third
// argument the group is absent, which differs from passing an empty string.
WexaNotification note(const QString& id, const QString& status = QStringLiteral("unread"),
    std::optional<QString> group = std::nullopt)
{
    WexaNotification item;
    item.id = id;
    item.title = id;
    item.status = status;
    item.group = std::move(group);
    item.createdAt = QStringLiteral("2026-03-04T09:15:00Z");
    return item;
}

// Keeps the list's order, so comparing the result checks the order as well as the membership.
QStringList ids(const QList<WexaNotification>& items)
{
    QStringList list;
    for (const auto& item : items)
        list.append(item.id);
    return list;
}

} // namespace

// Qt Test finds the private slots through the meta-object, which is why Q_OBJECT is needed. A slot
// whose name ends in _data fills a table, and the slot of the same name without that ending then
// runs once per row. QFETCH looks columns up by name and type, so a renamed or retyped column must
// change in both slots.
class TestMailTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void senderName_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        QTest::newRow("quoted name and address") << "\"Ada Lovelace\" <ada@example.com>"
                                                 << "Ada Lovelace"
                                                 << "A";
        QTest::newRow("name and address") << "bob builder <bob@example.com>"
                                          << "bob builder"
                                          << "B";
        // Removing the bracketed address would leave nothing to show, so the whole text stays and
        // its first character, the bracket, becomes the initial.
        QTest::newRow("address alone in brackets") << "<ada@example.com>"
                                                   << "<ada@example.com>"
                                                   << "<";
        QTest::newRow("plain address") << "ada@example.com"
                                       << "ada@example.com"
                                       << "A";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("tabs and spaces trimmed") << " \t\"Zoë\"\t <z@x.test> "
                                                 << "Zoë"
                                                 << "Z";
        // Spaces and tabs are trimmed but a line break is not: it stays at the front of the name
        // and so becomes the initial.
        QTest::newRow("line breaks kept") << "\nAda <a@x.test>"
                                          << "\nAda"
                                          << "\n";
        // The capital of ß is the two letters SS, so an initial may be longer than one character.
        QTest::newRow("full capital mapping") << "ßerta <s@x.test>"
                                              << "ßerta"
                                              << "SS";
        // The letter and its combining accent are two code units but one visible character. Taking
        // just the first unit would lose the accent.
        QTest::newRow("combining mark stays with its letter") << "e\u0301mile"
                                                              << "e\u0301mile"
                                                              << "E\u0301";
        // Both bracketed addresses are cut out, not just the first. The space that stood before
        // the first one remains, hence the gap before the comma.
        QTest::newRow("two addresses") << "Ann <a@x.test>, Bo <b@x.test>"
                                       << "Ann , Bo"
                                       << "A";
    }
    void senderName()
    {
        QFETCH(QString, from);
        QFETCH(QString, name);
        QFETCH(QString, initial);
        // The initial is taken from the cleaned name, not from the raw text, whose first character
        // may be a quote or a tab.
        const QString display = SenderName::display(from);
        QCOMPARE(display, name);
        QCOMPARE(SenderName::initial(display), initial);
    }

    // One shape is rewritten: date, T, time with whole seconds, then Z or an offset. Text in
    // another shape must come back exactly as given, so those rows repeat their input.
    void readable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("utc") << "2025-03-04T09:15:00Z"
                             << "Tuesday 4 March, 09:15";
        // 11:15 at two hours ahead of UTC is 09:15 in the zone the test passes in, the same moment
        // as the row before.
        QTest::newRow("offset becomes the zone's time") << "2025-03-04T11:15:00+02:00"
                                                        << "Tuesday 4 March, 09:15";
        QTest::newRow("fractional seconds unchanged") << "2025-03-04T09:15:00.000Z"
                                                      << "2025-03-04T09:15:00.000Z";
        QTest::newRow("no zone unchanged") << "2025-03-04T09:15:00"
                                           << "2025-03-04T09:15:00";
        QTest::newRow("no seconds unchanged") << "2025-03-04T09:15Z"
                                              << "2025-03-04T09:15Z";
        QTest::newRow("date alone unchanged") << "2025-03-04"
                                              << "2025-03-04";
        QTest::newRow("mail header date unchanged") << "Tue, 4 Mar 2025 09:15:00 +0000"
                                                    << "Tue, 4 Mar 2025 09:15:00 +0000";
        // The whole text has to match. A regular expression ending in a plain $ would also accept
        // this one, since $ matches before a final newline.
        QTest::newRow("trailing newline unchanged") << "2025-03-04T09:15:00Z\n"
                                                    << "2025-03-04T09:15:00Z\n";
        // The shape is right but February has no 30th day, so matching the pattern is not enough;
        // the date must exist too.
        QTest::newRow("impossible date unchanged") << "2025-02-30T09:15:00Z"
                                                   << "2025-02-30T09:15:00Z";
        // U+0662 is an Arabic-Indic two. A Unicode-aware digit class would accept it in the
        // offset, but the text must stay unchanged.
        QTest::newRow("other scripts' digits unchanged") << "2025-03-04T09:15:00+0\u0662:00"
                                                         << "2025-03-04T09:15:00+0\u0662:00";
    }
    void readable()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // Locale and zone are passed in explicitly, so the expected day names and hours do not
        // depend on the machine running the test.
        QCOMPARE(
            readableDate(text, QLocale(QLocale::English, QLocale::UnitedKingdom), QTimeZone::utc()), shown);
    }

    // The subject is cut into pieces at separators. Pieces that are too short, hold a number or
    // consist of the sender's words drop out, and the longest one left is the phrase. If none is
    // left, the whole subject is used.
    void stem_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("phrase");
        // "Invoice 4821" drops out for its number. "Acme Corp" shares a word with the sender but
        // stays, because "Corp" is not one of the sender's words.
        QTest::newRow("digits and a foreign word") << "Invoice 4821 \u2013 Acme Corp"
                                                   << "Acme Billing"
                                                   << "Acme Corp";
        // Both pieces qualify, as "Weekly" is not in the sender's name; 16 characters then beat
        // 13.
        QTest::newRow("the longer piece") << "Weekly digest: your top stories"
                                          << "Morning Daily Digest"
                                          << "your top stories";
        QTest::newRow("equal lengths: the first") << "Sale | Deal"
                                                  << "Shop"
                                                  << "Sale";
        QTest::newRow("short piece left out") << "Re: Lunch?"
                                              << "Sam"
                                              << "Lunch?";
        // By length "Shop orders" (11) would beat "Your order" (10), but it matches the sender's
        // name when case is ignored, so the shorter piece wins.
        QTest::newRow("sender letters run") << "Your order: Shop orders"
                                            << "Shop Orders"
                                            << "Your order";
        // The sender's words count in whatever order they stand: "Digest Daily" (12) drops out
        // although it is longer than "Top stories" (11).
        QTest::newRow("only sender words") << "Digest Daily: Top stories"
                                           << "Daily Digest"
                                           << "Top stories";
        // Both pieces are made of the sender's words, so the fallback returns the subject with its
        // separator intact.
        QTest::newRow("nothing retained: whole subject") << "Acme Store: Acme"
                                                         << "Acme Store"
                                                         << "Acme Store: Acme";
        QTest::newRow("only digits piece: whole subject") << "2024 results"
                                                          << "Sam"
                                                          << "2024 results";
        // The opening bracket is stripped from the end of the piece, while the inner one stays and
        // does not split the subject.
        QTest::newRow("bracket at an end only") << "[Shop] Your order has shipped"
                                                << "Orders"
                                                << "Shop] Your order has shipped";
        QTest::newRow("empty") << ""
                               << "Sam"
                               << "";
        QTest::newRow("sender with its address") << "Weekly news \u2014 Fendaro"
                                                 << "Fendaro <news@fendaro.test>"
                                                 << "Weekly news";
        // Doubled separators leave no usable piece between them. Of "Alert" (5), "Big sale" (8)
        // and "today" (5) the longest wins.
        QTest::newRow("em dash and colon, consecutive separators") << "Alert:: Big sale \u2014\u2014 today"
                                                                   << "Shop"
                                                                   << "Big sale";
        QTest::newRow("other digits count as numbers") << "Lot \u0663\u0664 | Fresh deals"
                                                       << "Shop"
                                                       << "Fresh deals";
        // Two emoji are four UTF-16 units but two characters: too short.
        QTest::newRow("emoji count as one character each") << "\U0001F600\U0001F600 | Yo!"
                                                           << "Sam"
                                                           << "\U0001F600\U0001F600 | Yo!";
    }
    void stem()
    {
        QFETCH(QString, subject);
        QFETCH(QString, from);
        QFETCH(QString, phrase);
        QCOMPARE(subjectStem(subject, from), phrase);
    }

    // The link keeps the host's scheme and name, sets a fixed path and puts the message id into
    // the fragment, percent-encoded so that its own characters cannot be read as part of the link.
    void webMail_data()
    {
        QTest::addColumn<QString>("messageId");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("link");
        QTest::newRow("brackets dropped, at sign encoded")
            << "<CAF=x+1@mail.example.com>"
            << "https://mail.google.com"
            << "https://mail.google.com/mail/u/0/#search/rfc822msgid:CAF=x+1%40mail.example.com";
        QTest::newRow("spaces and slashes encoded")
            << "a b/c"
            << "https://mail.test"
            << "https://mail.test/mail/u/0/#search/rfc822msgid:a%20b%2Fc";
        QTest::newRow("empty id: none") << ""
                                        << "https://mail.google.com"
                                        << "";
        // The path given with the host is replaced, not extended: /base/ does not appear in the
        // result.
        QTest::newRow("host path replaced") << "x@y"
                                            << "https://mail.test/base/"
                                            << "https://mail.test/mail/u/0/#search/rfc822msgid:x%40y";
        QTest::newRow("not a web host: none") << "x@y"
                                              << "file:///tmp"
                                              << "";
    }
    void webMail()
    {
        QFETCH(QString, messageId);
        QFETCH(QString, host);
        QFETCH(QString, link);
        const std::optional<QUrl> made = webMailLink(messageId, QUrl(host));
        // FullyEncoded keeps escapes such as %20 visible, which the default form may decode. A
        // missing link becomes a null QString, which compares equal to the empty text in the
        // table.
        QCOMPARE(made ? made->toString(QUrl::FullyEncoded) : QString(), link);
    }

    // The mail column picks the function under test: false sends the text to the web rule, true to
    // the mail rule. An empty last column means that nothing may be opened.
    void outsideAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("mail");
        QTest::addColumn<QString>("opened");
        QTest::newRow("https") << "https://example.com/a?b=c" << false << "https://example.com/a?b=c";
        QTest::newRow("http") << "http://example.com" << false << "http://example.com";
        QTest::newRow("javascript") << "javascript:alert(1)" << false << "";
        QTest::newRow("file") << "file:///etc/passwd" << false << "";
        QTest::newRow("mailto from outside is not a web link") << "mailto:a@b.test" << false << "";
        QTest::newRow("sender with address")
            << "\"Ada\" <ada@example.com>" << true << "mailto:ada@example.com";
        QTest::newRow("plain address") << "ada@example.com" << true << "mailto:ada@example.com";
        // In a mailto link a question mark starts header fields, so this text would add a bcc
        // recipient to the draft. It is refused whole rather than cut at the mark.
        QTest::newRow("query after it") << "ada@example.com?bcc=eve@evil.test" << true << "";
        QTest::newRow("two addresses") << "<a@x.test> <b@x.test>" << true << "";
        // A comma separates recipients in a mailto link, so a list would address more than one
        // person.
        QTest::newRow("list of addresses") << "a@x.test,b@x.test" << true << "";
        QTest::newRow("no address") << "Ada Lovelace" << true << "";
        QTest::newRow("newline inside") << "ada@exa\nmple.com" << true << "";
    }
    void outsideAddress()
    {
        QFETCH(QString, text);
        QFETCH(bool, mail);
        const std::optional<QUrl> address = mail ? OutsideAddress::mail(text) : OutsideAddress::web(text);
        QFETCH(QString, opened);
        QCOMPARE(address ? address->toString(QUrl::FullyEncoded) : QString(), opened);
    }

    // Dismissed notes are left out before anything is counted, and of the rest the unread ones are
    // the new ones. The wording depends on whether none, some or all of them are new.
    void headline_data()
    {
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QString>("headline");
        QTest::newRow("none") << QStringList {} << "All caught up";
        QTest::newRow("only dismissed") << QStringList { "dismissed", "dismissed" } << "All caught up";
        QTest::newRow("three, none new")
            << QStringList { "read", "read", "seen" } << "3 here \u2014 nothing new";
        QTest::newRow("three, one new") << QStringList { "read", "unread", "read" } << "3 here \u00b7 1 new";
        QTest::newRow("two, both new") << QStringList { "unread", "unread" } << "2 waiting";
        // One note remains and it is unread, so all are new and the text is "1 waiting", not "2
        // here" with one new.
        QTest::newRow("dismissed not counted") << QStringList { "unread", "dismissed" } << "1 waiting";
    }
    void headline()
    {
        QList<WexaNotification> items;
        QFETCH(QStringList, statuses);
        // The list's current size serves as the id, giving 0, 1, 2 and so on without duplicates.
        for (const QString& status : statuses)
            items.append(note(QString::number(items.size()), status));
        QFETCH(QString, headline);
        QCOMPARE(NotificationGroups::headline(items), headline);
    }

    // The input is deliberately out of order and mixes absent and empty groups, names differing
    // only in case, and a group whose sole note is dismissed.
    void groups()
    {
        const QList<WexaNotification> items { note("z1", "unread", "Zeta"), note("none1", "read"),
            note("m1", "unread", "Money"), note("a1", "read", "alpha"), note("o1", "unread", "Other"),
            note("empty", "read", ""), note("m2", "read", "Money"), note("gone", "dismissed", "Meetings"),
            note("lower", "read", "money"), note("none2", "unread") };
        QStringList names;
        QStringList order;
        for (const auto& group : NotificationGroups::grouped(items)) {
            names.append(group.name);
            order.append(ids(group.items).join(QLatin1Char(',')));
        }
        // Money and Other come ahead of the unnamed group, and the remaining names follow it in
        // case-sensitive order, capitals first: Zeta before alpha. Meetings is missing because its
        // one note was dismissed.
        QCOMPARE(names, (QStringList { "Money", "Other", "", "Zeta", "alpha", "money" }));
        // Inside a group the input order holds. Notes with no group and with an empty one share
        // the unnamed group: none1, empty, none2.
        QCOMPARE(order, (QStringList { "m1,m2", "o1", "none1,empty,none2", "z1", "a1", "lower" }));
        QStringList lines;
        // A row carries either a note or a heading, so one list of texts shows both and where each
        // heading falls.
        for (const auto& row : NotificationGroups::rows(items))
            lines.append(row.item ? row.item->id : row.heading);
        // Headings are upper-cased for display after grouping, so Money and money stay separate
        // groups that both read MONEY. The unnamed group gets no heading row, and none1 follows o1
        // directly.
        QCOMPARE(lines,
            (QStringList { "MONEY", "m1", "m2", "OTHER", "o1", "none1", "empty", "none2", "ZETA", "z1",
                "ALPHA", "a1", "MONEY", "lower" }));
    }
};

// The guiless main creates a QCoreApplication, so no display is needed. The moc output is included
// below it because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestMailTexts)
#include "test_mail_texts.moc"

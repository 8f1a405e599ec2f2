/*
 * Runs workspace turns against a scripted fake service and checks what they signal, hold and leave
 * behind. A test scripts the answer to the POST on kPath, starts a turn and lets the event loop
 * run until the turn has ended. On the way the body is cut into lines: text before the document
 * marker becomes the reply, text after it the document part, which takeDocument gives merged into
 * the starting document. Seen records the signals, CoalescingView reads the texts at a slower
 * pace, and the decoding cases feed WorkspaceReplyReader directly, without a network. The tests
 * share one service, which is reset before each run.
 */
#include "signed_in_service.h"

#include "client/workspace_reply_reader.h"
#include "client/workspace_stream.h"
#include "client/workspace_turn.h"
#include "client/workspaces_client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace wexa;
using namespace wexa::fake;
using namespace std::chrono_literals;

// Makes FakeReply known to Qt's meta-type system, for the column of that type in
// endsAsTheReplyDid_data. The macro has to stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(wexa::fake::FakeReply)

namespace {

const QString kPath = QStringLiteral("/api/workspaces/w/message");
const QString kTurnFailed = QStringLiteral("I couldn't reach my thinking just now — try again.");

// A test that has to act in the middle of a stream passes a longer gap, such as 20 or 40 ms, so
// that it gets its turn before the next chunk.
FakeReply streamed(QList<QByteArray> chunks, std::chrono::milliseconds gap = 2ms)
{
    FakeReply reply;
    reply.headers = { { "Content-Type", "text/plain; charset=utf-8" } };
    reply.chunks = std::move(chunks);
    reply.chunkDelay = gap;
    return reply;
}

// A reply of a sentence, the marker, then lines of the document part, cut
// into pieces that end inside lines.
QList<QByteArray> documentStream(const QByteArray& part, qsizetype piece)
{
    const QByteArray body = "Here it is.\n@@@WEXA_DOCUMENT@@@\n" + part;
    QList<QByteArray> pieces;
    // mid() gives a shorter last piece where fewer bytes are left, so the pieces joined are the
    // body again, byte for byte.
    for (qsizetype at = 0; at < body.size(); at += piece)
        pieces << body.mid(at, piece);
    return pieces;
}

// What a turn told, as a view connected to it would see it.
struct Seen {
    // The counters are plain sums of signals, and outcome stays empty until ended has come, which
    // is what the waits test for.
    int replyGrew = 0;
    int documentGrew = 0;
    int lines = 0;
    std::optional<WorkspaceTurn::Outcome> outcome;

    // The lambdas hold this Seen by address, so it must not move or go while the turn can still
    // signal. Destroying context ends the connections.
    void watch(WorkspaceTurn* turn, QObject* context)
    {
        QObject::connect(turn, &WorkspaceTurn::replyGrew, context, [this] { ++replyGrew; });
        QObject::connect(turn, &WorkspaceTurn::documentGrew, context, [this] { ++documentGrew; });
        QObject::connect(turn, &WorkspaceTurn::lineRead, context, [this] { ++lines; });
        QObject::connect(turn, &WorkspaceTurn::ended, context,
            [this](const WorkspaceTurn::Outcome& ended) { outcome = ended; });
    }
};

// A view that shows the turn at most every 16 ms: it takes the latest texts
// when its timer fires and once more when the turn ends.
class CoalescingView : public QObject {
public:
    explicit CoalescingView(WorkspaceTurn* turn)
        : m_turn(turn)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(16ms);
        connect(&m_timer, &QTimer::timeout, this, &CoalescingView::take);
        connect(turn, &WorkspaceTurn::replyGrew, this, &CoalescingView::schedule);
        connect(turn, &WorkspaceTurn::documentGrew, this, &CoalescingView::schedule);
        // The timer is stopped first, since the final take leaves it nothing to do. The flag is
        // set last: a test that waits for it finds the final texts already in place.
        connect(turn, &WorkspaceTurn::ended, this, [this] {
            m_timer.stop();
            take();
            ended = true;
        });
    }

    QString reply;
    QString document;
    int documentTakes = 0;
    bool ended = false;

private:
    void schedule()
    {
        // A running timer is left alone. Signals at 0, 5 and 10 ms lead to one take at about 16
        // ms; restarting the timer each time would put the take off for as long as lines kept
        // coming quickly.
        if (!m_timer.isActive())
            m_timer.start();
    }
    void take()
    {
        if (std::optional<QString> taken = m_turn->takeReply())
            reply = *taken;
        // An empty optional means nothing new since the last take, so the old text stays and
        // documentTakes counts only the takes that gave a document.
        if (std::optional<QString> taken = m_turn->takeDocument()) {
            document = *taken;
            ++documentTakes;
        }
    }

    WorkspaceTurn* m_turn;
    QTimer m_timer;
};

// Counts the reply objects still under the network manager, to show that a turn leaves none
// behind. Callers poll it with QTRY_COMPARE, so a reply that is deleted a little later is fine.
int liveReplies(QNetworkAccessManager& network) { return int(network.findChildren<QNetworkReply*>().size()); }

} // namespace

class TestWorkspaceTurn : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;

    test::SignedInService& service() { return *m_service; }
    // The client is a temporary that is gone when this returns, so a turn has to work without it.
    // With no parent the caller owns the turn and must delete it.
    WorkspaceTurn* start(const QString& document = {}, QObject* parent = nullptr)
    {
        return WorkspacesClient(service().session)
            .startWorkspaceTurn(QStringLiteral("w"), QStringLiteral("Plan it"), document, parent);
    }
    // Looks at the stored outcome instead of waiting for the signal, so a turn that ended before
    // the call counts too. Gives false if the wait times out.
    static bool waitForEnd(const Seen& seen)
    {
        return QTest::qWaitFor([&] { return seen.outcome.has_value(); });
    }

private Q_SLOTS:
    void initTestCase() { m_service = std::make_unique<test::SignedInService>(); }
    // Runs before every test and every table row, so a script has to be set inside the test
    // itself, before its turn is started.
    void init() { service().reset(); }
    void cleanupTestCase() { m_service.reset(); }

    // A view that goes mid-stream is disconnected, whether it only watched
    // the turn or owned it and went from inside one of the turn's own
    // signals (the turn, and its request, going with it). ASan watches the
    // rest of the stream.
    void aReceiverCanGoMidStream_data()
    {
        QTest::addColumn<QByteArray>("signal");
        QTest::addColumn<bool>("ownsTheTurn");
        QTest::addColumn<int>("shown"); // replies shown before it went
        // The script has two reply lines. Leaving on the first replyGrew or lineRead has shown one
        // of them, which also needs replyGrew to come before lineRead for the same line. The
        // document starts after both, so leaving on documentGrew or ended has shown two.
        const QList<QPair<QByteArray, int>> signals_ { { "replyGrew", 1 }, { "lineRead", 1 },
            { "documentGrew", 2 }, { "ended", 2 } };
        for (const auto& [signal, shown] : signals_) {
            for (const bool owns : { false, true })
                QTest::addRow("%s, %s", signal.constData(), owns ? "owning the turn" : "watching it")
                    << signal << owns << shown;
        }
    }

    void aReceiverCanGoMidStream()
    {
        QFETCH(QByteArray, signal);
        QFETCH(bool, ownsTheTurn);
        QFETCH(int, shown);
        service().server.script("POST", kPath,
            streamed({ "Line one\n", "Line two\n@@@WEXA_DOCUMENT@@@\n", "## A\n", "body\n", "more\n", "end" },
                20ms));

        auto* view = new QObject;
        // Exactly one turn is started: either kept owns it, or it is a child of the view and is
        // deleted with it.
        std::unique_ptr<WorkspaceTurn> kept(ownsTheTurn ? nullptr : start());
        WorkspaceTurn* turn = ownsTheTurn ? start({}, view) : kept.get();
        QPointer<WorkspaceTurn> watched = turn;
        auto showed = std::make_shared<QStringList>(); // what the view showed, outliving it
        // Reading the view's name makes a call after its deletion touch freed memory, so ASan
        // would report it as well as the count at the end being wrong.
        auto show = [view, turn, showed] { *showed << view->objectName() + turn->reply(); };
        auto leave = [view] { delete view; };
        // Slots run in the order they were connected, so show has to come before leave: for
        // replyGrew the first line is then shown before the view is deleted in the same emission.
        QObject::connect(turn, &WorkspaceTurn::replyGrew, view, show);
        if (signal == "replyGrew")
            QObject::connect(turn, &WorkspaceTurn::replyGrew, view, leave);
        else if (signal == "documentGrew")
            QObject::connect(turn, &WorkspaceTurn::documentGrew, view, leave);
        else if (signal == "lineRead")
            QObject::connect(turn, &WorkspaceTurn::lineRead, view, leave);
        else
            QObject::connect(turn, &WorkspaceTurn::ended, view, leave);
        Seen seen;
        // A context apart from the view keeps the counting alive once the view is gone. Declared
        // after seen, it is destroyed first, so its connections end before the counters go.
        QObject context;
        if (!ownsTheTurn)
            seen.watch(turn, &context);

        const QPointer<QObject> viewAlive = view;
        QVERIFY(QTest::qWaitFor([&] { return !viewAlive; }));
        if (ownsTheTurn) {
            QVERIFY(!watched);
            QTRY_COMPARE(liveReplies(service().session.network()), 0);
            // Six chunks 20 ms apart take roughly 120 ms, so anything still delivered to the
            // deleted turn would arrive within this wait.
            QTest::qWait(150); // the rest of the stream would have come
        } else {
            QVERIFY(waitForEnd(seen));
            QVERIFY(seen.outcome->ok());
            QCOMPARE(turn->reply(), QStringLiteral("Line one\nLine two"));
            // The line break at the front is the end of the marker's line. The one after "end" is
            // added, since the stream stops there without its own.
            QCOMPARE(turn->documentPart(), QStringLiteral("\n## A\nbody\nmore\nend\n"));
        }
        // Nothing reached the view after it went.
        QCOMPARE(showed->size(), shown);
    }

    // Destroyed before its request went out, a turn sends nothing.
    void aTurnDestroyedAtOnceSendsNothing()
    {
        service().server.script("POST", kPath, streamed({ "Hi\n" }));
        delete start();
        // Gives the event loop time to send a request that had merely been put off; a check made
        // at once would prove nothing.
        QTest::qWait(100);
        QVERIFY(service().serviceRequests().isEmpty());
    }

    void endsAsTheReplyDid_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text"); // empty: the network's own, whatever it is
        QTest::addColumn<QString>("replyText");
        QTest::addColumn<QString>("documentPart");
        QTest::addColumn<int>("lines");

        // No failure has a kind to compare, so -1 stands for success and the test tells the two
        // apart by the sign.
        const int ok = -1;
        const int system = int(ServiceFailure::Kind::System);
        const int server = int(ServiceFailure::Kind::Server);
        // Four lines: "Line one", "Line two", the marker and "# Doc", the last put together from
        // two chunks. When the connection drops, "# Doc" has had no line break and is not read,
        // which leaves three lines and a document part of "\n".
        const QList<QByteArray> chunks { "Line one\n", "Line two\n@@@WEXA_DOCUMENT@@@\n# D", "oc" };
        QTest::newRow("the whole stream, its last line without an end")
            << streamed(chunks) << ok << QString() << QStringLiteral("Line one\nLine two")
            << QStringLiteral("\n# Doc\n") << 4;
        FakeReply cut = streamed(chunks);
        cut.drop = true;
        QTest::newRow("a stream cut short keeps its whole lines")
            << cut << system << QString() << QStringLiteral("Line one\nLine two") << QStringLiteral("\n")
            << 3;
        QTest::newRow("a body shorter than its announced length")
            << FakeReply::dropped() << system << QString() << QString() << QString() << 0;
        // The refusals carry the same readable chunks as the good reply, so zero lines read shows
        // that the status alone kept the body out. Each row stores its own copy, so changing
        // refused afterwards is harmless.
        FakeReply refused = streamed(chunks);
        refused.status = 500;
        QTest::newRow("a refusal is not read")
            << refused << server << kTurnFailed << QString() << QString() << 0;
        refused.status = 401;
        QTest::newRow("401 is a refusal too")
            << refused << server << kTurnFailed << QString() << QString() << 0;
    }

    void endsAsTheReplyDid()
    {
        QFETCH(FakeReply, reply);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, replyText);
        QFETCH(QString, documentPart);
        QFETCH(int, lines);
        service().server.script("POST", kPath, reply);

        const std::unique_ptr<WorkspaceTurn> turn(start());
        Seen seen;
        seen.watch(turn.get(), this);
        QVERIFY(waitForEnd(seen));
        QVERIFY(!turn->isRunning());
        QCOMPARE(seen.outcome->ok(), kind < 0);
        if (kind >= 0) {
            QCOMPARE(int(seen.outcome->error().kind()), kind);
            QVERIFY(!seen.outcome->error().text().isEmpty());
            if (!text.isEmpty())
                QCOMPARE(seen.outcome->error().text(), text);
        }
        QCOMPARE(seen.lines, lines);
        QCOMPARE(turn->reply(), replyText);
        QCOMPARE(turn->documentPart(), documentPart);
        // A document part of just "\n" already counts as a document: the marker's line is enough,
        // as in the row that is cut short.
        QCOMPARE(turn->hasDocument(), !documentPart.isEmpty());
        QTRY_COMPARE(liveReplies(service().session.network()), 0);
    }

    // A reply past what a turn holds, in all or in one line, ends the turn
    // as too large, with what it read until then.
    void aReplyPastWhatATurnHoldsEndsIt_data()
    {
        QTest::addColumn<QByteArray>("piece");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("lines"); // whether any line was read

        // Each piece is one whole line of 65,536 bytes with its line break, so lines are read
        // until the total passes the limit. The pieces of 'y' hold no line break, so that row
        // never completes a line.
        QByteArray line(64 << 10, 'x');
        line.back() = '\n';
        QTest::newRow("more lines than it holds") << line << WorkspaceTurn::kMostBytes * 2 << true;
        QTest::newRow("one line longer than it holds")
            << QByteArray(1 << 20, 'y') << WorkspaceTurn::kMostLineBytes * 2 << false;
    }
    void aReplyPastWhatATurnHoldsEndsIt()
    {
        QFETCH(QByteArray, piece);
        QFETCH(qint64, size);
        QFETCH(bool, lines);
        // The round brackets matter: they make a list of size / piece.size() equal chunks, where
        // braces would list the elements. The copies share one buffer, so the script stays small
        // in memory.
        service().server.script("POST", kPath, streamed(QList<QByteArray>(size / piece.size(), piece), 0ms));

        const std::unique_ptr<WorkspaceTurn> turn(start());
        Seen seen;
        seen.watch(turn.get(), this);
        // Twice the limit has to be streamed, so this waits up to 30 seconds instead of using
        // waitForEnd with its shorter default.
        QVERIFY(QTest::qWaitFor([&] { return seen.outcome.has_value(); }, 30000));
        QVERIFY(!seen.outcome->ok());
        QCOMPARE(seen.outcome->error(), ServiceFailure::server(ServiceTransport::kTooLarge));
        QCOMPARE(seen.lines > 0, lines);
        QVERIFY(turn->reply().size() <= WorkspaceTurn::kMostBytes);
        QTRY_COMPARE(liveReplies(service().session.network()), 0);
    }

    void anAbortedTurnEndsWhereItStands_data()
    {
        QTest::addColumn<bool>("midStream");
        QTest::newRow("before its request went out") << false;
        QTest::newRow("mid-stream") << true;
    }

    void anAbortedTurnEndsWhereItStands()
    {
        QFETCH(bool, midStream);
        service().server.script(
            "POST", kPath, streamed({ "Hi\n@@@WEXA_DOCUMENT@@@\n", "a\n", "b\n", "c\n", "d\n" }, 40ms));
        const std::unique_ptr<WorkspaceTurn> turn(start());
        Seen seen;
        seen.watch(turn.get(), this);
        if (midStream)
            QVERIFY(QTest::qWaitFor([&] { return seen.documentGrew > 0; }));
        turn->abort();
        // No event loop runs between abort() and this check, so ended has to be signalled from
        // inside the call, even when no request has gone out yet.
        QVERIFY(seen.outcome.has_value());
        QCOMPARE(seen.outcome->error(), ServiceFailure::system(QStringLiteral("Operation canceled")));
        // Leaves time for the remaining chunks, 40 ms apart. The line count must then still be 2,
        // for "Hi" and the marker.
        QTest::qWait(200);
        QCOMPARE(seen.lines, midStream ? 2 : 0);
        QCOMPARE(turn->documentPart(), midStream ? QStringLiteral("\n") : QString());
        QTRY_COMPARE(liveReplies(service().session.network()), 0);
        if (!midStream)
            QVERIFY(service().serviceRequests().isEmpty());
    }

    // A view that takes the texts at its own pace ends with what merging
    // after every line gives, for either form of the document part.
    void coalescedTakesEndLikeMergingEveryLine_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QByteArray>("part");

        QString base = QStringLiteral("# Plan\n\nIntro\n");
        QByteArray whole = "# New plan\n\n";
        QByteArray sections;
        // Every third section, from 0 to 18, is also sent as a chunk, so seven are replaced and
        // thirteen keep their old body. The two-byte character at the end of each line gives the
        // cuts a chance to fall inside a character.
        for (int section = 0; section < 20; ++section) {
            const QByteArray heading = "## Section " + QByteArray::number(section) + '\n';
            base += QString::fromUtf8(heading) + QStringLiteral("old body\n\n");
            if (section % 3 == 0)
                sections += "@@@SECTION@@@\n" + heading;
            whole += heading;
            for (int line = 0; line < 12; ++line) {
                const QByteArray text = "line " + QByteArray::number(line) + " of "
                    + QByteArray::number(section) + " \xc3\xa9\n";
                whole += text;
                if (section % 3 == 0)
                    sections += text;
            }
        }
        sections += "@@@SECTION@@@\n## Added\nat the end";
        QTest::newRow("whole document") << base << whole;
        QTest::newRow("sections") << base << sections;
        QTest::newRow("unchanged") << base << QByteArray("UNCHANGED\n");
    }

    void coalescedTakesEndLikeMergingEveryLine()
    {
        QFETCH(QString, base);
        QFETCH(QByteArray, part);
        service().server.script("POST", kPath, streamed(documentStream(part, 97), 1ms));

        const std::unique_ptr<WorkspaceTurn> turn(start(base));
        QString everyLine;
        int lines = 0;
        // Merges after every line, as a view without a timer would, to give the result that the
        // slower view has to match.
        QObject::connect(turn.get(), &WorkspaceTurn::lineRead, this, [&] {
            ++lines;
            if (turn->hasDocument())
                everyLine = WorkspaceStream::apply(base, turn->documentPart());
        });
        CoalescingView view(turn.get());
        QVERIFY(QTest::qWaitFor([&] { return view.ended; }, 10000));

        QCOMPARE(view.document, everyLine);
        // The line break in front is the rest of the marker's line, which the turn counts as part
        // of the document.
        QCOMPARE(view.document, WorkspaceStream::apply(base, QStringLiteral("\n") + QString::fromUtf8(part)));
        QCOMPARE(view.reply, QStringLiteral("Here it is."));
        // Ties the merges to the lines read: the whole document comes as 264 lines, reply and
        // marker included, which allows 67 merges. The unchanged row has 3 lines and allows one.
        QVERIFY2(view.documentTakes <= lines / 4 + 1,
            qPrintable(QStringLiteral("%1 merges for %2 lines").arg(view.documentTakes).arg(lines)));
        // The view's last take emptied both, so asking again without new text gives nothing.
        QVERIFY(!turn->takeDocument());
        QVERIFY(!turn->takeReply());
    }

    // The body reads the same however it is cut: a character cut between
    // pieces comes out whole, invalid bytes become U+FFFD where they stand,
    // and a U+FEFF is text, except as the byte order mark at the very start
    // of the body.
    void decodesTheBodyAsOneText_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("documentPart");

        QTest::newRow("U+FEFF at the start of a line")
            << QStringLiteral("Hi\n\uFEFFthere\n@@@WEXA_DOCUMENT@@@\n\uFEFF## A\nx\n").toUtf8()
            << QStringLiteral("Hi\n\uFEFFthere") << QStringLiteral("\n\uFEFF## A\nx\n");
        QTest::newRow("characters of two, three and four bytes")
            << QStringLiteral("Caf\u00e9 \u2615\n@@@WEXA_DOCUMENT@@@\n\U0001D11E \u00fc\n").toUtf8()
            << QStringLiteral("Caf\u00e9 \u2615") << QStringLiteral("\n\U0001D11E \u00fc\n");
        QTest::newRow("a byte order mark at the start is dropped")
            << QByteArray("\xEF\xBB\xBFHi\n") << QStringLiteral("Hi") << QString();
        // Only one mark is dropped. The second is no longer at the very start and stays as text.
        QTest::newRow("only the first one")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFHi\n") << QStringLiteral("\uFEFFHi") << QString();
        // Invalid bytes stand where they are as U+FFFD, and take nothing
        // after them with them.
        QTest::newRow("an invalid byte before the marker")
            << QByteArray("Hi \xEF@@@WEXA_DOCUMENT@@@\n# Doc\n") << QStringLiteral("Hi \uFFFD")
            << QStringLiteral("\n# Doc\n");
        QTest::newRow("invalid bytes inside lines")
            << QByteArray("a\xFF b\n@@@WEXA_DOCUMENT@@@\n\xFEx\n") << QStringLiteral("a\uFFFD b")
            << QStringLiteral("\n\uFFFDx\n");
        // The last byte announces a second one that never comes. It becomes U+FFFD when the body
        // is finished, and the open line gets its line break as usual.
        QTest::newRow("an incomplete character ends the body")
            << QByteArray("Hi\n@@@WEXA_DOCUMENT@@@\n# Caf\xC3") << QStringLiteral("Hi")
            << QStringLiteral("\n# Caf\uFFFD\n");
        // The line break after the lone byte is not swallowed as its missing half, so the marker
        // still starts a line of its own.
        QTest::newRow("an incomplete character ends a line")
            << QByteArray("Hi\xC3\n@@@WEXA_DOCUMENT@@@\n") << QStringLiteral("Hi\uFFFD")
            << QStringLiteral("\n");
        // Two bytes of the mark without the third are not a mark: each becomes its own U+FFFD and
        // the text after them is kept.
        QTest::newRow("a cut-off byte order mark")
            << QByteArray("\xEF\xBBHi\n") << QStringLiteral("\uFFFD\uFFFDHi") << QString();
    }

    void decodesTheBodyAsOneText()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, reply);
        QFETCH(QString, documentPart);

        // Whole, and cut into pieces of one, two and three bytes.
        for (const qsizetype piece : { body.size(), qsizetype(1), qsizetype(2), qsizetype(3) }) {
            // A reader keeps bytes and text between calls, so each piece size needs a fresh one.
            // Pieces of one byte cut every longer character at every possible place.
            WorkspaceReplyReader reader;
            for (qsizetype at = 0; at < body.size(); at += piece) {
                reader.feed(QByteArrayView(body).sliced(at, std::min(piece, body.size() - at)));
                while (reader.readLine()) { }
            }
            // Tells the reader that no more bytes will come, so a last line without a line break,
            // or half a character, can be read in the loop below.
            reader.finish();
            while (reader.readLine()) { }
            QCOMPARE(reader.reply(), reply);
            QCOMPARE(reader.document(), documentPart);
        }
    }

    // The same over the network, merged: a line that starts with U+FEFF is
    // not a heading.
    void aByteOrderMarkInTheDocumentIsNoHeading()
    {
        const QByteArray body = QStringLiteral("Done\n@@@WEXA_DOCUMENT@@@\n@@@SECTION@@@\n## B\n"
                                               "\uFEFF## A\nn\u00e9w\n")
                                    .toUtf8();
        // Cut inside the U+FEFF and inside the "é".
        const qsizetype bom = body.indexOf("\xEF\xBB\xBF");
        const qsizetype e = body.indexOf("\xC3\xA9");
        // The first chunk ends after one byte of the U+FEFF, the second holds the next nine bytes
        // up to the first half of the "é", and the third starts with its second half.
        service().server.script("POST", kPath,
            streamed({ body.first(bom + 1), body.sliced(bom + 1, e + 1 - bom - 1), body.sliced(e + 1) }));

        const std::unique_ptr<WorkspaceTurn> turn(start(QStringLiteral("## A\nold")));
        Seen seen;
        seen.watch(turn.get(), this);
        QVERIFY(waitForEnd(seen));
        QVERIFY(seen.outcome->ok());
        // Section A keeps "old", and the line with the U+FEFF ends up in the body of B. If there
        // were nothing to take, value_or would give an empty string and the comparison would fail.
        QCOMPARE(turn->takeDocument().value_or(QString()),
            QStringLiteral("## A\nold\n## B\n\uFEFF## A\nn\u00e9w"));
    }
};

QTEST_GUILESS_MAIN(TestWorkspaceTurn)
#include "test_workspace_turn.moc"

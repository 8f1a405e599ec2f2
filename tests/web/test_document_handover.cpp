// How a document goes to the page: a short change in one script, a long one
// in pieces of bounded length that the last script puts together again.

#include "web/document_handover.h"
#include "web/document_sections.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace wexa;

namespace {

// The JSON between a script's call and the end of its arguments:
// "stage([...])" gives [...], "update(N,[...],M)" gives [N,[...],M].
QJsonArray arguments(const QString& script, const QString& call, const QString& end)
{
    const qsizetype from = script.indexOf(call + QLatin1Char('('));
    const qsizetype to = script.indexOf(end, from);
    if (from < 0 || to < 0)
        return {};
    const QString inside = script.mid(from + call.size() + 1, to - from - call.size() - 1);
    return QJsonDocument::fromJson((QLatin1Char('[') + inside + QLatin1Char(']')).toUtf8()).array();
}

// What the page shows after the scripts, where it showed `shown`: the
// sections the update names, kept or sent as text or as pieces staged.
QStringList afterScripts(const QStringList& scripts, const QStringList& shown)
{
    QStringList staged;
    for (qsizetype i = 0; i + 1 < scripts.size(); ++i) {
        for (const QJsonValue& piece :
            arguments(scripts[i], QStringLiteral("stage"), QStringLiteral(");return")).at(0).toArray())
            staged.append(piece.toString());
    }
    const QString last = scripts.last();
    if (last.contains(QStringLiteral("render(")))
        return {
            arguments(last, QStringLiteral("render"), QStringLiteral("[0],")).at(0).toArray().at(0).toString()
        };
    const QJsonArray update = arguments(last, QStringLiteral("update"), QStringLiteral(");return"));
    QStringList sections;
    qsizetype taken = 0;
    for (const QJsonValue& item : update.at(1).toArray()) {
        if (item.isString()) {
            sections.append(item.toString());
        } else if (item.isArray()) {
            const int from = item.toArray().at(0).toInt();
            sections.append(shown.mid(from, item.toArray().at(1).toInt()));
        } else {
            const int count = item.toObject().value(QStringLiteral("staged")).toInt();
            sections.append(staged.mid(taken, count).join(QString()));
            taken += count;
        }
    }
    return sections;
}

QStringList texts(const QList<QStringView>& views)
{
    QStringList list;
    for (const QStringView view : views)
        list.append(view.toString());
    return list;
}

QString sectioned(int sections, qsizetype each, QChar filler)
{
    QString document = QStringLiteral("# Plan\n\nIntro.\n");
    for (int i = 0; i < sections; ++i)
        document += QStringLiteral("## Part %1\n").arg(i) + QString(each, filler) + QLatin1Char('\n');
    return document;
}

} // namespace

class TestDocumentHandover : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aLongChangeGoesInBoundedPieces_data()
    {
        QTest::addColumn<QString>("before"); // empty: the page's sections are not known
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("scripts");

        const QString small = sectioned(3, 200, u'a');
        QTest::newRow("a short change, one script")
            << small
            << QString(small).replace(
                   QStringLiteral("## Part 1\n") + QString(200, u'a'), QStringLiteral("## Part 1\nchanged"))
            << 1;
        QTest::newRow("one short section") << QString() << QStringLiteral("# Only\n\nthis.") << 1;
        // 300 sections of 1,000 characters: about five pieces, then the update.
        const QString many = sectioned(300, 1000, u'b');
        const int pieces = int((many.size() + DocumentHandover::kPiece - 1) / DocumentHandover::kPiece);
        QTest::newRow("every section new") << QString() << many << pieces + 1;
        QTest::newRow("sections added at the end of one shown")
            << sectioned(10, 1000, u'b') << many << pieces + 1;
        // A text longer than a piece is cut across pieces, wherever the cut
        // falls (here in a surrogate pair and between an escape's halves).
        QString one = QStringLiteral("# One long section\n\n");
        while (one.size() < 3 * DocumentHandover::kPiece)
            one += QStringLiteral("a line with \"quotes\", a \\ and a face \U0001F600\n");
        QTest::newRow("one section longer than a piece") << sectioned(2, 10,
            u'c') << one << int((one.size() + DocumentHandover::kPiece - 1) / DocumentHandover::kPiece) + 1;
    }

    void aLongChangeGoesInBoundedPieces()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, scripts);
        const QList<QStringView> shown = DocumentSections::split(before);
        DocumentHandover handover(after, before.isEmpty() ? QList<QStringView>() : shown, 1.0, 1);
        QStringList made;
        while (!handover.atEnd()) {
            made.append(handover.next());
            QVERIFY(made.size() <= scripts);
            // What was staged is not held again: no script keeps room for
            // much more than it says.
            QVERIFY2(made.last().capacity() <= 2 * made.last().size() + 1024,
                qPrintable(QStringLiteral("%1 characters in room for %2")
                               .arg(made.last().size())
                               .arg(made.last().capacity())));
        }
        QCOMPARE(made.size(), scripts);
        for (qsizetype i = 0; i + 1 < made.size(); ++i) {
            qsizetype characters = 0;
            for (const QJsonValue& piece :
                arguments(made[i], QStringLiteral("stage"), QStringLiteral(");return")).at(0).toArray())
                characters += piece.toString().size();
            QVERIFY2(characters > 0 && characters <= DocumentHandover::kPiece,
                qPrintable(QString::number(characters)));
        }
        QCOMPARE(afterScripts(made, texts(shown)), texts(DocumentSections::split(after)));
        QCOMPARE(texts(handover.sections()), texts(DocumentSections::split(after)));
    }
};

QTEST_GUILESS_MAIN(TestDocumentHandover)
#include "test_document_handover.moc"

// The saves of one thing: settled() waits until none is left, saves asked
// for meanwhile too, and gives the last one's answer.

#include "answer_gate.h"
#include "client/save_order.h"
#include "pending.h"

#include <QTest>

#include <deque>
#include <memory>

using namespace wexa;

class TestSaveOrder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each save's answer in turn (true: saved); the first is asked for
    // before settled(), the others after it.
    void settledWaitsForTheLastSave_data()
    {
        QTest::addColumn<QList<bool>>("answers");
        QTest::newRow("nothing under way") << QList<bool> {};
        QTest::newRow("one saved") << QList<bool> { true };
        QTest::newRow("one refused") << QList<bool> { false };
        QTest::newRow("refused, then saved") << QList<bool> { false, true };
        QTest::newRow("saved, then refused") << QList<bool> { true, false };
    }
    void settledWaitsForTheLastSave()
    {
        QFETCH(QList<bool>, answers);
        const QString key = QStringLiteral("test:") + QString::fromLatin1(QTest::currentDataTag());
        std::deque<test::AnswerGate<void>> gates(answers.size());
        std::vector<std::unique_ptr<test::Pending<SaveOrder::Answer>>> saves;
        int sent = 0;
        const auto ask = [&](test::AnswerGate<void>& gate) {
            saves.push_back(std::make_unique<test::Pending<SaveOrder::Answer>>(
                SaveOrder::instance().save(key, [&gate, &sent] {
                    ++sent;
                    return gate.task();
                })));
        };
        if (!gates.empty())
            ask(gates.front());
        test::Pending<SaveOrder::Answer> settled(SaveOrder::instance().settled(key));
        for (qsizetype i = 1; i < answers.size(); ++i)
            ask(gates[size_t(i)]);

        for (qsizetype i = 0; i < answers.size(); ++i) {
            // One at a time: the next goes once the one before is answered.
            QTRY_COMPARE(sent, int(i) + 1);
            QVERIFY(!settled.done());
            QVERIFY(SaveOrder::instance().isSaving(key));
            if (answers[i])
                gates[size_t(i)].answer({});
            else
                gates[size_t(i)].refuse(QStringLiteral("Not now."));
        }
        QTRY_VERIFY(settled.done());
        QVERIFY(!SaveOrder::instance().isSaving(key));
        QCOMPARE(settled.value().ok(), answers.isEmpty() || answers.constLast());
        for (const auto& save : saves)
            QVERIFY(save->done());
        QCOMPARE(sent, int(answers.size()));
    }
};

QTEST_GUILESS_MAIN(TestSaveOrder)
#include "test_save_order.moc"

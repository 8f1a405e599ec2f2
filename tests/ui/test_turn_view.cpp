/*
 * Checks that a view of one turn forgets the heights it measured once its text changes. It
 * measures a short text, puts a longer one into the same view, and compares the height at the same
 * width with that of a view made from the longer text.
 */
#include "ui/selectable_text.h"
#include "ui/turn_view.h"

#include <QApplication>
#include <QTest>

using namespace wexa;

namespace {

// Both views get the same metrics from here, so a difference in height can't come from the look.
TurnLook look(int avatar)
{
    TurnLook look;
    look.userFont = QFont(QStringLiteral("Sans"), 12);
    look.userInset = 40;
    look.bubblePadX = 12;
    look.bubblePadY = 9;
    look.answerFont = QFont(QStringLiteral("Sans"), 12);
    look.answerLineSpacing = 3;
    look.avatar = avatar;
    look.avatarGap = 9;
    return look;
}

Turn turn(const QString& role, const QString& text)
{
    return Turn { QUuid::createUuid(), role, text, {}, {}, false };
}

} // namespace

class TestTurnView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A streamed answer is measured once per width and text: a text that
    // grows is measured anew at a width measured before, as a view made
    // with it would be.
    void aChangedTextIsMeasuredAgain_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("avatar");
        QTest::newRow("answer") << QStringLiteral("assistant") << 0;
        QTest::newRow("answer after an avatar") << QStringLiteral("assistant") << 22;
        QTest::newRow("user") << QStringLiteral("user") << 0;
    }
    void aChangedTextIsMeasuredAgain()
    {
        QFETCH(QString, role);
        QFETCH(int, avatar);
        TurnView view(turn(role, QStringLiteral("Short")), look(avatar));
        const int before = view.heightForWidth(300);
        // Laid out and shown with the short text first, so the change meets a view that already
        // holds a layout.
        view.resize(300, before);
        view.show();

        const Turn longer
            = turn(role, QStringLiteral("A much longer text that wraps over a few lines\nand more"));
        view.setTurn(longer);
        const TurnView made(longer, look(avatar));
        QVERIFY(view.heightForWidth(300) > before);
        QCOMPARE(view.heightForWidth(300), made.heightForWidth(300));
        view.resize(300, view.heightForWidth(300));
        // The outer height alone could be right while the text inside kept its old size, so the
        // inner view must also have the height its own width asks for.
        QCOMPARE(view.textView()->height(), view.textView()->heightForWidth(view.textView()->width()));
    }
};

QTEST_MAIN(TestTurnView)
#include "test_turn_view.moc"

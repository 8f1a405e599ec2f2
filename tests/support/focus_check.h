#pragma once

// Clicking a painted control leaves the keyboard focus where it was; Tab
// reaches the control, and only then does its focus ring show.

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

namespace wexa::test {

// Puts the control under a text field in a window of its own, types into the
// field, clicks the control and presses Tab. ringShown tells whether the
// control shows its focus ring. Check QTest::currentTestFailed() afterwards.
inline void checkClickKeepsFocus(QAbstractButton* control, const std::function<bool()>& ringShown)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    layout->addWidget(field);
    layout->addWidget(control);
    // The control belongs to the caller: taken back before the window goes,
    // however the check ends.
    struct GiveBack {
        QWidget* control;
        ~GiveBack() { control->setParent(nullptr); }
    } giveBack { control };
    window.resize(360, 240);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(field, QStringLiteral("half a question"));

    QSignalSpy clicks(control, &QAbstractButton::clicked);
    const QPoint middle = control->rect().center();
    QTest::mouseClick(control, Qt::LeftButton, {}, middle);
    QCOMPARE(clicks.size(), 1);
    QVERIFY2(field->hasFocus(), "the click took the focus from the text field");
    QVERIFY(!control->hasFocus());
    QVERIFY(!ringShown());
    // Typing goes on into the field.
    QTest::keyClicks(field, QStringLiteral("!"));
    QCOMPARE(field->text(), QStringLiteral("half a question!"));

    QTest::keyClick(field, Qt::Key_Tab);
    QVERIFY2(control->hasFocus(), "Tab does not reach the control");
    QVERIFY(ringShown());
    // Focus given when the window is activated, not by the keyboard, shows no ring.
    control->clearFocus();
    control->setFocus(Qt::ActiveWindowFocusReason);
    QVERIFY(!ringShown());
}

} // namespace wexa::test

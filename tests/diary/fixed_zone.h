#pragma once

// The diary and booking tests run in one time zone with a change of clocks
// (Europe/London: 29 March 2026 01:00 UTC the clocks go forward to BST,
// 25 October 2026 they go back) and a British English locale, whatever the
// computer's own settings are.

#include <QApplication>
#include <QLocale>
#include <QTest>

#include <time.h>

#define WEXA_TEST_MAIN_IN_LONDON(TestObject)                                                                 \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        qputenv("TZ", "Europe/London");                                                                      \
        tzset();                                                                                             \
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));                              \
        QApplication app(argc, argv);                                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject test;                                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&test, argc, argv);                                                              \
    }

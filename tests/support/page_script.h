#pragma once

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

#include <optional>

namespace wexa::test {

// Runs script in page and waits for its value: null when none came within
// the time (the page gives no word of an exception; a script that can fail
// catches and returns what went wrong).
inline QVariant runPageScript(QWebEnginePage* page, const QString& script, int waitMs = 20000)
{
    std::optional<QVariant> result;
    page->runJavaScript(script, [&result](const QVariant& value) { result = value; });
    if (!QTest::qWaitFor([&result] { return result.has_value(); }, waitMs))
        return {};
    return *result;
}

} // namespace wexa::test

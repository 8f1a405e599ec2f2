#pragma once

#include "app/app_delegate.h"

#include <QTest>

#include <chrono>

namespace wexa::test {

// Ends a client the way it ends itself: the delegate's quit, then the event
// loop runs until it has ended (its windows gone, and the requests they
// aborted ended with them), so that destroying the delegate afterwards leaves
// nothing under way. A quit already under way goes on. False when it did not
// end within the time by itself; it is then ended at once, as a second Quit
// would.
inline bool endClient(AppDelegate& delegate, std::chrono::milliseconds within = std::chrono::seconds(10))
{
    const auto ended = [&delegate] { return delegate.hasEnded(); };
    delegate.beginQuit();
    if (QTest::qWaitFor(ended, int(within.count())))
        return true;
    delegate.quit();
    (void)QTest::qWaitFor(ended, 2000);
    return false;
}

} // namespace wexa::test

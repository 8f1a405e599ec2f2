#pragma once

#include "shell/main_window.h"
#include "ui/gold_spinner.h"

#include <QCoreApplication>
#include <QTest>

#include <algorithm>
#include <chrono>

namespace wexa::test {

// Shows the main window's section and waits until it has loaded: a section
// shows a spinner from the moment it is shown until its first answers are
// in. Then what came is laid out.
inline bool waitForSection(
    MainWindow& main, Surface surface, std::chrono::milliseconds within = std::chrono::seconds(10))
{
    main.setSurface(surface);
    const auto loaded = [&main, surface] {
        QWidget* view = main.sectionView(surface);
        if (!view)
            return false;
        const QList<GoldSpinner*> spinners = view->findChildren<GoldSpinner*>();
        return std::none_of(spinners.cbegin(), spinners.cend(),
            [view](const GoldSpinner* spinner) { return spinner->isVisibleTo(view); });
    };
    if (!QTest::qWaitFor(loaded, int(within.count())))
        return false;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return true;
}

} // namespace wexa::test

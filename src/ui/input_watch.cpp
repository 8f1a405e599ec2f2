/*
 * Installs one event filter on the application object and keeps a single flag that each press
 * overwrites.
 */
#include "ui/input_watch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace wexa {

namespace {

// Only observes: it records the kind of press and lets every event through.
class PressFilter : public QObject {
public:
    using QObject::QObject;
    bool pointer = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            pointer = true;
            break;
        case QEvent::KeyPress:
            pointer = false;
            break;
        default:
            break;
        }
        // True would swallow the event for the whole application.
        return false;
    }
};

QPointer<PressFilter>& filter()
{
    // The application owns the filter. The guarded pointer turns null when it is deleted, so
    // start() can install another for a new application object.
    static QPointer<PressFilter> instance;
    return instance;
}

} // namespace

void InputWatch::start()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (filter() || !application)
        return;
    filter() = new PressFilter(application);
    application->installEventFilter(filter());
}

bool InputWatch::lastPressWasPointer() { return filter() && filter()->pointer; }

} // namespace wexa

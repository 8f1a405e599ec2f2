#pragma once

#include <QObject>

namespace wexa {

// Deletes a QObject through the event loop, for a std::unique_ptr that may be
// released from inside one of the object's own signals.
struct LaterDeleter {
    void operator()(QObject* object) const { object->deleteLater(); }
};

} // namespace wexa

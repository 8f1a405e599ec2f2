#pragma once

#include "client/viewing.h"
#include "ui/surface.h"

#include <QObject>

#include <optional>

namespace wexa {

// The state the main window shares with its section views: what the user is
// looking at (sent with the dock's questions), the unread count on the
// notifications row, and a section's request to switch to another section.
class MainWindowBindings : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const std::optional<Viewing>& viewing() const { return m_viewing; }
    void setViewing(std::optional<Viewing> viewing);

    int unread() const { return m_unread; }
    void setUnread(int count);

    // The main window carries the request out and clears it at once.
    void goTo(Surface surface) { Q_EMIT goToRequested(surface); }

Q_SIGNALS:
    void viewingChanged();
    void unreadChanged(int count);
    void goToRequested(Surface surface);

private:
    std::optional<Viewing> m_viewing;
    int m_unread = 0;
};

} // namespace wexa

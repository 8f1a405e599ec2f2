/*
 * Holds the shared values and announces them: setViewing() signals on every call, setUnread() only
 * when the count differs.
 */
#include "ui/main_window_bindings.h"

namespace wexa {

void MainWindowBindings::setViewing(std::optional<Viewing> viewing)
{
    m_viewing = std::move(viewing);
    Q_EMIT viewingChanged();
}

void MainWindowBindings::setUnread(int count)
{
    if (m_unread == count)
        return;
    m_unread = count;
    Q_EMIT unreadChanged(count);
}

} // namespace wexa

#pragma once

#include "core/task_scope.h"
#include "platform/portal_request.h"
#include "platform/screen_permission.h"

#include <optional>

namespace wexa {

// The desktop's own answer: yes on X11; on Wayland, what the screenshot
// portal last said. Captures report each answer here, and whether they
// brought a picture. A desktop without a screenshot portal is asked again by
// the next capture, as a portal may have started since.
class DesktopScreenPermission : public ScreenPermission {
public:
    static DesktopScreenPermission& desktop();

    bool preflight() const override;
    // On Wayland, asks the portal for a screenshot now (and throws it away),
    // so that the desktop asks its question at once.
    void request() override;
    Route route() const override;
    QString refusal() const override;
    bool answered() const override { return route() != Route::Portal || m_last.has_value(); }
    QString unseen() const override;

    // What the portal answered a capture.
    void note(PortalAnswer::Status status);
    // Whether the capture brought a picture of the screen.
    void noteSeen(bool seen);
    // Back to no answer yet (tests).
    void forget()
    {
        m_last.reset();
        m_unseen = false;
    }
    // The last answer, if any came (Done: allowed).
    std::optional<PortalAnswer::Status> lastAnswer() const { return m_last; }

private:
    ScopedTask askDesktop();

    std::optional<PortalAnswer::Status> m_last;
    bool m_unseen = false;
    bool m_asking = false;
    TaskScope m_scope; // last: its tasks go before anything they use
};

} // namespace wexa

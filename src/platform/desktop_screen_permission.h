#pragma once

#include "core/task_scope.h"
#include "platform/portal_request.h"
#include "platform/screen_permission.h"

#include <optional>

class QImage;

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

    // On Wayland before any answer, whether a screenshot portal runs at all:
    // without one the route is known without asking the person anything.
    void lookForPortal() override;

    // What the portal answered a capture.
    void note(PortalAnswer::Status status);
    // What the capture brought back.
    enum class Picture {
        // A picture that shows something.
        Seen,
        // A picture of a single colour: no look at the screen.
        Blank,
        // No picture at all (the portal's file could not be read).
        Missing,
    };
    void notePicture(Picture picture);
    static Picture pictureOf(const QImage& image);
    // Back to no answer yet (tests).
    void forget()
    {
        m_last.reset();
        m_picture = Picture::Seen;
        m_looking = false;
        ++m_looks;
    }
    // The last answer, if any came (Done: allowed).
    std::optional<PortalAnswer::Status> lastAnswer() const { return m_last; }

private:
    ScopedTask askDesktop();
    ScopedTask lookOnBus();

    std::optional<PortalAnswer::Status> m_last;
    Picture m_picture = Picture::Seen;
    bool m_asking = false;
    bool m_looking = false;
    int m_looks = 0; // a look answered after forget() is dropped
    TaskScope m_scope; // last: its tasks go before anything they use
};

} // namespace wexa

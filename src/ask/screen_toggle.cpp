/*
 * Switches the screen picture on and off, but only while the permission check passes. The help
 * text is worked out afresh from the permission, the last question's outcome and the checked
 * state. It is refreshed after a toggle, a permission change, a click without permission and
 * before each paint.
 */
#include "ask/screen_toggle.h"

#include "platform/screen_context.h"
#include "platform/screen_permission.h"
#include "ui/outside_text.h"
#include "ui/wexa_mac_theme.h"

#include <QPainterPath>

namespace wexa {

namespace {

constexpr qreal kRadius = 8;

// An eye on a bare square; while on, a filled eye on a gold tint.
IconButton::Look eyeLook()
{
    IconButton::Look look;
    look.size = { ScreenToggle::kSide, ScreenToggle::kSide };
    look.iconSide = 15;
    look.icon = WexaMacTheme::secondary();
    look.iconHovered = WexaMacTheme::ivory();
    look.radius = kRadius;
    QColor tint = WexaMacTheme::gold();
    tint.setAlphaF(0.16f);
    look.checked = IconButton::Checked { QStringLiteral("eye-fill"), WexaMacTheme::goldBright(), tint };
    return look;
}

} // namespace

ScreenToggle::ScreenToggle(QWidget* parent)
    : IconButton(QStringLiteral("eye"), QString(), eyeLook(), parent)
{
    setCheckable(true);
    refreshHelp();
    connect(this, &ScreenToggle::toggled, this, [this] { refreshHelp(); });
    // A desktop that refused a capture says why here.
    connect(&ScreenPermission::events(), &ScreenPermissionEvents::changed, this, [this] {
        refreshHelp();
        update();
    });
}

// The first reason that applies wins: missing permission (with the desktop's refusal if there is
// one), then a picture that was not sent, then the plain on or off text.
QString ScreenToggle::helpText() const
{
    if (!ScreenPermission::instance().preflight()) {
        const QString refusal = ScreenPermission::instance().refusal();
        return refusal.isEmpty() ? QStringLiteral("Give Wexa permission to see your screen") : refusal;
    }
    // The last question went without a picture although it was allowed.
    const QString unseen = ScreenPermission::instance().unseen();
    if (!unseen.isEmpty())
        return unseen;
    return isOn() ? QStringLiteral("Wexa will look at this screen")
                  : QStringLiteral("Ask about what's on screen");
}

// Painting calls this too, so the name is set only when it differs; the comparison uses the form
// in which the button holds its text.
void ScreenToggle::refreshHelp()
{
    const QString help = helpText();
    if (text() != OutsideText::forButton(help))
        setName(help);
}

// Replaces the button's usual flip on a click. Without permission the checked state stays as it
// was.
void ScreenToggle::nextCheckState()
{
    if (!ScreenPermission::instance().preflight()) {
        ScreenPermission::instance().request();
        ScreenContext::openSettings();
        refreshHelp();
        return;
    }
    setChecked(!isChecked());
}

// Clicks count only inside the rounded square: its extreme corner lies about 11.3 from the corner
// arc's centre, beyond the radius of 8.
bool ScreenToggle::hitButton(const QPoint& position) const
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    return shape.contains(position);
}

void ScreenToggle::paintEvent(QPaintEvent* event)
{
    refreshHelp();
    IconButton::paintEvent(event);
}

} // namespace wexa

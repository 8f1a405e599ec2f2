#include "ask/screen_toggle.h"

#include "platform/screen_context.h"
#include "platform/screen_permission.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

namespace {

constexpr int kIcon = 15;
constexpr qreal kRadius = 8;

QPainterPath shapeOf(const QRectF& area)
{
    QPainterPath path;
    path.addRoundedRect(area, kRadius, kRadius);
    return path;
}

} // namespace

ScreenToggle::ScreenToggle(QWidget* parent)
    : HoverButton(std::chrono::milliseconds(120), parent)
{
    setCheckable(true);
    setFixedSize(kSide, kSide);
    refreshHelp();
    connect(this, &ScreenToggle::toggled, this, [this] { refreshHelp(); });
    // A desktop that refused a capture says why here.
    connect(&ScreenPermission::events(), &ScreenPermissionEvents::changed, this, [this] {
        refreshHelp();
        update();
    });
}

QString ScreenToggle::helpText() const
{
    if (!ScreenPermission::instance().preflight()) {
        const QString refusal = ScreenPermission::instance().refusal();
        return refusal.isEmpty() ? QStringLiteral("Give Wexa permission to see your screen") : refusal;
    }
    return isOn() ? QStringLiteral("Wexa will look at this screen")
                  : QStringLiteral("Ask about what's on screen");
}

void ScreenToggle::refreshHelp()
{
    const QString help = helpText();
    if (text() != help) {
        setText(help);
        setToolTip(help);
    }
}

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

bool ScreenToggle::hitButton(const QPoint& position) const
{
    return shapeOf(QRectF(rect())).contains(position);
}

void ScreenToggle::paintEvent(QPaintEvent*)
{
    refreshHelp();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color;
    if (isOn()) {
        QColor fill = WexaMacTheme::gold();
        fill.setAlphaF(0.16f);
        painter.fillPath(shapeOf(QRectF(rect())), fill);
        color = WexaMacTheme::goldBright();
    } else {
        color = WexaMacTheme::mix(WexaMacTheme::secondary(), WexaMacTheme::ivory(), hoverProgress());
    }
    const QString icon = isOn() ? QStringLiteral("eye-fill") : QStringLiteral("eye");
    painter.drawPixmap(QPoint((width() - kIcon) / 2, (height() - kIcon) / 2),
        ThemeIcon::pixmap(icon, kIcon, color, devicePixelRatioF()));
}

} // namespace wexa

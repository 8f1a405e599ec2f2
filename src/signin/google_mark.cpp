/*
 * Paints the Google mark from one SVG renderer that marks made without an image of their own
 * share, and draws a letter instead when there is no renderer.
 */
#include "signin/google_mark.h"

#include "ui/wexa_mac_theme.h"

#include <QCoreApplication>
#include <QPainter>
#include <QSvgRenderer>

// Q_INIT_RESOURCE must be used outside any namespace, so this wrapper stands before namespace wexa
// opens.
static void initMarkResources() { Q_INIT_RESOURCE(wexa); }

namespace wexa {

GoogleMark::GoogleMark(QWidget* parent)
    : GoogleMark(sharedImage(), parent)
{
}

GoogleMark::GoogleMark(QSvgRenderer* image, QWidget* parent)
    : QWidget(parent)
    , m_image(image)
{
    setFixedSize(18, 18);
}

QSvgRenderer* GoogleMark::sharedImage()
{
    // The loader runs on the first call only; a failed load leaves null for the rest of the run.
    static QSvgRenderer* image = [] {
        initMarkResources();
        auto* renderer = new QSvgRenderer(QStringLiteral(":/google.svg"), QCoreApplication::instance());
        if (renderer->isValid())
            return renderer;
        delete renderer;
        return static_cast<QSvgRenderer*>(nullptr);
    }();
    return image;
}

void GoogleMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_image) {
        m_image->render(&painter, QRectF(rect()));
        return;
    }
    painter.setFont(WexaMacTheme::font(15, QFont::Bold));
    painter.setPen(QColor::fromRgbF(0.26f, 0.52f, 0.96f));
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("G"));
}

} // namespace wexa

#include "platform/url_opener.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QToolTip>
#include <QWidget>

namespace wexa {

namespace {

UrlOpener* installedOpener = nullptr;

// Where the person clicked or pressed: the pointer over one of the client's
// windows, else the control with keyboard focus.
std::optional<std::pair<QPoint, QWidget*>> clickedPlace()
{
    const QPoint pointer = QCursor::pos();
    if (QWidget* under = QApplication::widgetAt(pointer))
        return std::pair(pointer, under);
    if (QWidget* focus = QApplication::focusWidget())
        return std::pair(focus->mapToGlobal(focus->rect().center()), focus);
    if (QWidget* window = QApplication::activeWindow())
        return std::pair(window->mapToGlobal(window->rect().center()), window);
    return std::nullopt;
}

} // namespace

UrlOpener& UrlOpener::instance()
{
    static DesktopUrlOpener desktop;
    return installedOpener ? *installedOpener : desktop;
}

void UrlOpener::setInstance(UrlOpener* opener) { installedOpener = opener; }

QString UrlOpener::notOpenedText(const QUrl& address)
{
    // A long address is cut: the note says what failed, not the whole query.
    constexpr qsizetype kMostShown = 100;
    QString shown = address.toDisplayString();
    if (shown.size() > kMostShown)
        shown = shown.left(kMostShown - 1) + QChar(0x2026);
    const bool web = address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https");
    return (web ? QStringLiteral("No web browser could be started to open %1.")
                : QStringLiteral("No program could be started to open %1."))
        .arg(shown);
}

DesktopUrlOpener::DesktopUrlOpener(Opening opening)
    : m_opening(opening ? std::move(opening) : Opening(&QDesktopServices::openUrl))
{
}

bool DesktopUrlOpener::open(const QUrl& address)
{
    if (m_opening(address))
        return true;
    if (const auto place = clickedPlace()) {
        // A tool tip is rich text: the address comes from outside.
        const QString note = QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>")
                                 .arg(notOpenedText(address).toHtmlEscaped());
        QToolTip::showText(place->first, note, place->second, QRect(), kNoteMs);
    }
    return false;
}

} // namespace wexa

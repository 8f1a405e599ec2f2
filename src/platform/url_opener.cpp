#include "platform/url_opener.h"

#include "core/log_text.h"
#include "core/web_address.h"
#include "platform/desktop_url_opener.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QToolTip>
#include <QWidget>

namespace wexa {

namespace {

Q_LOGGING_CATEGORY(lcOpen, "wexa.open")

UrlOpener* installedOpener = nullptr;

// The window in front, for a note whose control is gone: the client's widget
// under the pointer, else the one with keyboard focus, else the active window.
QWidget* frontWidget(QPoint pointer)
{
    if (QWidget* under = QApplication::widgetAt(pointer))
        return under;
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    return QApplication::activeWindow();
}

void tellNotOpened(const QUrl& address, QWidget* clicked, QPoint pointer)
{
    QWidget* at = clicked && clicked->isVisible() ? clicked : frontWidget(pointer);
    if (!at) {
        // Nothing of the client is on screen to hold the note. The query may
        // be long and is no help here.
        qCWarning(lcOpen).noquote() << LogText::escaped(UrlOpener::notOpenedText(
            address.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)));
        return;
    }
    const QRect area(at->mapToGlobal(QPoint(0, 0)), at->size());
    const QPoint place = area.contains(pointer) ? pointer : area.center();
    // A tool tip is rich text: the address comes from outside.
    const QString note = QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>")
                             .arg(UrlOpener::notOpenedText(address).toHtmlEscaped());
    QToolTip::showText(place, note, at, QRect(), UrlOpener::kNoteMs);
}

bool isPlainMailAddress(const QUrl& address)
{
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("[^\\s@,;:<>?&/\\\\\"]+@[A-Za-z0-9.-]+")));
    return address.scheme() == QLatin1String("mailto") && !address.hasQuery() && !address.hasFragment()
        && address.authority().isEmpty() && plain.match(address.path(QUrl::FullyDecoded)).hasMatch();
}

bool isLocalFilePath(const QUrl& address)
{
    return address.isLocalFile() && address.host().isEmpty() && !address.hasQuery() && !address.hasFragment()
        && QDir::isAbsolutePath(address.toLocalFile());
}

} // namespace

void UrlOpener::openAt(const QUrl& address, QWidget* clicked)
{
    if (!mayOpen(address))
        return;
    const QPoint pointer = QCursor::pos();
    open(address, [address, clicked = QPointer(clicked), pointer](bool opened) {
        if (!opened)
            tellNotOpened(address, clicked, pointer);
    });
}

UrlOpener& UrlOpener::instance()
{
    static DesktopUrlOpener desktop;
    return installedOpener ? *installedOpener : desktop;
}

void UrlOpener::setInstance(UrlOpener* opener) { installedOpener = opener; }

bool UrlOpener::mayOpen(const QUrl& address)
{
    return address.isValid()
        && (isWebAddress(address) || isPlainMailAddress(address) || isLocalFilePath(address));
}

QString UrlOpener::notOpenedText(const QUrl& address)
{
    // A long address is cut: the note says what failed, not the whole query.
    constexpr qsizetype kMostShown = 100;
    QString shown = address.isLocalFile() ? address.toLocalFile() : address.toDisplayString();
    if (shown.size() > kMostShown)
        shown = shown.left(kMostShown - 1) + QChar(0x2026);
    return (isWebAddress(address) ? QStringLiteral("No web browser could be started to open %1.")
                                  : QStringLiteral("No program could be started to open %1."))
        .arg(shown);
}

} // namespace wexa

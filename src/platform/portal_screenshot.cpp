/*
 * Gets a picture of the desktop through PortalRequest and loads it from the file the portal names.
 * take() sends the request and hands the returned address to takeFile(), which reads the file and
 * deletes it. offered() only asks for the interface's version and takes no picture.
 */
#include "platform/portal_screenshot.h"

#include <QDBusError>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

namespace wexa {

namespace {
// Named outside the coroutine: GCC 12 cannot build a string literal in one.
const QString kScreenshot = QStringLiteral("Screenshot");
const QString kInteractive = QStringLiteral("interactive");
const QString kModal = QStringLiteral("modal");
const QString kUri = QStringLiteral("uri");
} // namespace

QCoro::Task<std::optional<bool>> PortalScreenshot::offered(
    QDBusConnection bus, std::chrono::milliseconds wait)
{
    if (!bus.isConnected())
        co_return false;
    const QDBusMessage version = co_await PortalRequest::version(bus, kInterface, wait);
    // Any reply will do; the version number itself is not read.
    if (version.type() == QDBusMessage::ReplyMessage)
        co_return true;
    const QDBusError::ErrorType error = QDBusError(version).type();
    // A timeout leaves the question open, while other errors count as a no.
    if (error == QDBusError::NoReply || error == QDBusError::Timeout || error == QDBusError::TimedOut)
        co_return std::nullopt;
    co_return false;
}

QCoro::Task<PortalScreenshot::Result> PortalScreenshot::take(
    QDBusConnection bus, std::chrono::milliseconds wait)
{
    // Named first: GCC 12 cannot build initializer lists in a co_await's arguments.
    QVariantList arguments;
    arguments.append(QString()); // no parent window
    QVariantMap options;
    options.insert(kInteractive, false);
    options.insert(kModal, false);
    const PortalAnswer answer
        = co_await PortalRequest::send(bus, kInterface, kScreenshot, arguments, options, wait);
    if (answer.status != PortalAnswer::Status::Done)
        co_return Result { answer.status, QImage() };
    // A missing uri becomes an empty string, which takeFile() answers with a null image while the
    // status stays Done.
    Result taken { answer.status, takeFile(answer.results.value(kUri).toString()) };
    co_return taken;
}

QImage PortalScreenshot::takeFile(const QString& uri)
{
    const QUrl address(uri);
    if (!address.isLocalFile())
        return {};
    const QString path = address.toLocalFile();
    const QFileInfo file(path);
    // isFile() follows symbolic links, so they are ruled out separately; neither they nor
    // directories are read or removed.
    if (!file.isFile() || file.isSymLink())
        return {};
    QImage image;
    {
        // The inner scope destroys the reader, and so closes the file, before the removal.
        QImageReader reader(path);
        reader.setAutoTransform(true);
        image = reader.read();
    }
    // Runs even when the image could not be read.
    QFile::remove(path);
    return image;
}

} // namespace wexa

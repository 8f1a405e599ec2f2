#include "client/filing_client.h"

#include "client/json_decode.h"
#include "client/lossy.h"
#include "client/off_thread.h"
#include "core/atomic_file.h"
#include "core/safe_file_name.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wexa {

namespace {

const QString kFilingFolders = QStringLiteral("/api/filing/folders");
const QString kFilingFiles = QStringLiteral("/api/filing/files");
constexpr std::chrono::seconds kDownloadTimeout { 120 };

QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The user's own folder for downloaded documents, "WexaFiling" in the user's
// runtime folder (or in the user's cache folder when there is none), made
// when missing. It must be a real folder of this user, not a link, and is
// kept readable by this user alone. Nothing when it cannot be had; problem
// then says why.
std::optional<QString> filingFolder(QString& problem)
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QDir::isAbsolutePath(base) || !QFileInfo(base).isDir()) {
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
            + QStringLiteral("/Wexa");
        QDir().mkpath(base);
    }
    const QString folder = base + QStringLiteral("/WexaFiling");
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        problem = systemReason();
        return std::nullopt;
    }
    const int descriptor = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        problem = errno == ELOOP || errno == ENOTDIR ? QStringLiteral("%1 is not a folder.").arg(folder)
                                                     : systemReason();
        return std::nullopt;
    }
    struct stat status { };
    bool usable = ::fstat(descriptor, &status) == 0 && status.st_uid == ::geteuid();
    if (usable && (status.st_mode & 07777) != 0700)
        usable = ::fchmod(descriptor, 0700) == 0;
    if (!usable)
        problem = QStringLiteral("%1 is not a folder of this user.").arg(folder);
    ::close(descriptor);
    if (!usable)
        return std::nullopt;
    return folder;
}

} // namespace

FilingClient::Outcome<QList<WexaFolder>> FilingClient::folders()
{
    const auto reply = co_await m_transport.get(kFilingFolders);
    if (!reply)
        co_return fail(reply.error());
    auto decoding = offThread([body = reply->body] {
        const auto folders = decodeEnvelope<Lossy<WexaFolder>>(body, "folders");
        return folders ? folders->values : QList<WexaFolder>();
    });
    co_return co_await std::move(decoding);
}

FilingClient::Outcome<QList<WexaFiledFile>> FilingClient::files(QString folderId, bool includingSuperseded)
{
    ServiceTransport::Query query { { QStringLiteral("folderId"), folderId } };
    if (includingSuperseded)
        query.append({ QStringLiteral("archived"), QStringLiteral("1") });
    const auto reply = co_await m_transport.get(kFilingFiles, query);
    if (!reply)
        co_return fail(reply.error());
    auto decoding = offThread([body = reply->body] {
        const auto files = decodeEnvelope<Lossy<WexaFiledFile>>(body, "files");
        return files ? files->values : QList<WexaFiledFile>();
    });
    co_return co_await std::move(decoding);
}

FilingClient::Outcome<void> FilingClient::newFolder(QString name, std::optional<QString> parent)
{
    QJsonObject body { { QStringLiteral("name"), name } };
    if (parent)
        body.insert(QStringLiteral("parentId"), *parent);
    co_return withoutBody(co_await m_transport.send("POST", kFilingFolders, body));
}

FilingClient::Outcome<void> FilingClient::fileAttachment(QString obsId, QString name, QString folderId)
{
    const QJsonObject body { { QStringLiteral("sourceObsId"), obsId },
        { QStringLiteral("attachmentName"), name }, { QStringLiteral("folderId"), folderId } };
    co_return withoutBody(co_await m_transport.send("POST", kFilingFiles, body));
}

FilingClient::Outcome<QUrl> FilingClient::download(QString fileId, QString name)
{
    const ServiceTransport::Request request {
        .method = "GET",
        .path = QStringLiteral("/api/filing/download"),
        .timeout = kDownloadTimeout,
        .query = { { QStringLiteral("id"), fileId } },
        // Unlike the other reads, a refused download never means signed out.
        .refusal = ServiceTransport::Refusal::AlwaysFixedText,
        .fixedText = QStringLiteral("Couldn't fetch that document."),
    };
    const auto reply = co_await m_transport.exchange(request);
    if (!reply)
        co_return fail(reply.error());

    QString problem;
    const std::optional<QString> folder = filingFolder(problem);
    if (!folder)
        co_return fail(Failure::system(QStringLiteral("Couldn't save that document: %1").arg(problem)));
    const QString path = *folder + QLatin1Char('/') + SafeFileName::of(name);
    if (const std::optional<QString> writeProblem = AtomicFile::write(path, reply->body))
        co_return fail(Failure::system(QStringLiteral("Couldn't save that document: %1").arg(*writeProblem)));
    co_return QUrl::fromLocalFile(path);
}

} // namespace wexa

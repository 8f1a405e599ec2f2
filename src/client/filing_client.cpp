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

ServiceFailure couldNotSave(const QString& problem)
{
    return ServiceFailure::system(QStringLiteral("Couldn't save that document: %1").arg(problem));
}

// A downloaded document, written as it arrives: the folder is made, and the
// file begun, when the first bytes come (or at the end, for an empty one).
class DownloadedFile {
public:
    explicit DownloadedFile(QString name)
        : m_name(std::move(name))
    {
    }

    std::optional<QString> append(QByteArrayView bytes)
    {
        if (std::optional<QString> problem = begin())
            return problem;
        return m_file->append(bytes);
    }
    std::optional<QString> commit()
    {
        if (std::optional<QString> problem = begin())
            return problem;
        return m_file->commit();
    }
    const QString& path() const { return m_path; }

private:
    std::optional<QString> begin()
    {
        if (m_file)
            return std::nullopt;
        QString problem;
        const std::optional<QString> folder = filingFolder(problem);
        if (!folder)
            return problem;
        m_path = *folder + QLatin1Char('/') + m_name;
        m_file = std::make_unique<AtomicFile>(m_path);
        if (std::optional<QString> problem = m_file->open()) {
            m_file.reset();
            return problem;
        }
        return std::nullopt;
    }

    QString m_name;
    QString m_path;
    std::unique_ptr<AtomicFile> m_file;
};

} // namespace

FilingClient::Outcome<QList<WexaFolder>> FilingClient::folders()
{
    const auto reply = co_await m_transport.getList(kFilingFolders);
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
    const auto reply = co_await m_transport.getList(kFilingFiles, query);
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
        .mostBytes = ServiceTransport::kMostDownloadBytes,
    };
    // The document goes to disk as it arrives, and takes its name only once
    // it has come whole.
    const auto file = std::make_shared<DownloadedFile>(SafeFileName::of(name));
    // Named: GCC 12 destroys a lambda made inside a co_await expression twice.
    const ReplyBody::Sink sink = [file](QByteArrayView bytes) { return file->append(bytes); };
    const auto reply = co_await m_transport.exchangeInto(request, sink);
    if (!reply)
        co_return fail(reply.error().kind() == Failure::Kind::System ? couldNotSave(reply.error().text())
                                                                     : reply.error());
    if (const std::optional<QString> problem = file->commit())
        co_return fail(couldNotSave(*problem));
    co_return QUrl::fromLocalFile(file->path());
}

} // namespace wexa

#include "client/secret_service_keychain.h"

#include <QCoroSignal>
#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QLoggingCategory>

#include <qt6keychain/keychain.h>

#include <atomic>

namespace wexa {

namespace {

Q_LOGGING_CATEGORY(lcKeychain, "wexa.keychain", QtWarningMsg)

// Whether libsecret's callbacks can reach this thread; see the class comment.
bool serviceReachable()
{
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher && dispatcher->inherits("QEventDispatcherGlib"))
        return true;
    static std::atomic_bool warned = false;
    if (!warned.exchange(true)) {
        qCWarning(lcKeychain) << "The Secret Service cannot be used: this thread's event loop does not "
                                 "dispatch GLib callbacks (is QT_NO_GLIB set?). Keychain items read as "
                                 "absent and are not written.";
    }
    return false;
}

// A job that deletes itself once it has finished, so that it stays valid
// until then even when the coroutine awaiting it is destroyed first.
template <typename JobType> JobType* makeJob(const QString& service, const QString& account)
{
    auto* job = new JobType(service);
    job->setKey(account);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    return job;
}

// Starts the job and waits for it. The job is deleted later, from the event
// loop, so it can still be read right after this returns.
QCoro::Task<QKeychain::Error> run(QKeychain::Job* job, const char* what, QString account)
{
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    const QKeychain::Error error = job->error();
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
        qCDebug(lcKeychain) << what << account << "failed:" << error << job->errorString();
    co_return error;
}

} // namespace

SecretServiceKeychain::SecretServiceKeychain(QString service)
    : m_service(std::move(service))
{
}

QCoro::Task<std::optional<QString>> SecretServiceKeychain::string(QString account)
{
    if (!serviceReachable())
        co_return std::nullopt;
    auto* job = makeJob<QKeychain::ReadPasswordJob>(m_service, account);
    if (co_await run(job, "reading", account) != QKeychain::NoError)
        co_return std::nullopt;
    // The bytes rather than the text, which QtKeychain would decode leniently.
    co_return decodeText(job->binaryData());
}

QCoro::Task<> SecretServiceKeychain::set(std::optional<QString> value, QString account)
{
    if (!serviceReachable())
        co_return;
    // Copied before the first suspension: the keychain may be gone by the
    // time the deletion has finished.
    const QString service = m_service;
    co_await run(makeJob<QKeychain::DeletePasswordJob>(service, account), "deleting", account);
    if (!value)
        co_return;
    auto* write = makeJob<QKeychain::WritePasswordJob>(service, account);
    write->setTextData(*value);
    co_await run(write, "writing", account);
}

} // namespace wexa

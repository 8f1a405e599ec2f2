#include "app/orderly_quit.h"

#include "app/app_log.h"
#include "core/clock.h"
#include "core/unfinished_work.h"

#include <QEventLoop>
#include <QNetworkReply>

namespace wexa {

namespace {

// "PATCH /api/outbox/drafts/d-1": what a request was, without its query or
// anything it carried.
QString requestLine(QObject* request)
{
    auto* reply = qobject_cast<QNetworkReply*>(request);
    if (!reply)
        return QStringLiteral("a request");
    QString verb;
    switch (reply->operation()) {
    case QNetworkAccessManager::GetOperation:
        verb = QStringLiteral("GET");
        break;
    case QNetworkAccessManager::PutOperation:
        verb = QStringLiteral("PUT");
        break;
    case QNetworkAccessManager::PostOperation:
        verb = QStringLiteral("POST");
        break;
    case QNetworkAccessManager::DeleteOperation:
        verb = QStringLiteral("DELETE");
        break;
    case QNetworkAccessManager::CustomOperation:
        verb = QString::fromLatin1(
            reply->request().attribute(QNetworkRequest::CustomVerbAttribute).toByteArray());
        break;
    default:
        verb = QStringLiteral("HEAD");
        break;
    }
    return verb + QLatin1Char(' ') + reply->url().path(QUrl::FullyEncoded);
}

} // namespace

OrderlyQuit::OrderlyQuit(Clock& clock, std::chrono::milliseconds bound, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_bound(bound)
{
}

OrderlyQuit::~OrderlyQuit() = default;

void OrderlyQuit::request()
{
    if (m_started)
        finish();
    else
        begin();
}

void OrderlyQuit::begin()
{
    if (m_started)
        return;
    m_started = true;
    Q_EMIT started();
    UnfinishedWork& work = UnfinishedWork::instance();
    work.commitPending();
    if (work.count() == 0) {
        finish();
        return;
    }
    m_bounded = std::make_unique<QObject>();
    // Looked at again once the event loop is back: a change that ends may
    // send the next one queued behind it as it is answered, after the count
    // went to none.
    connect(
        &work, &UnfinishedWork::settled, m_bounded.get(),
        [this] {
            if (UnfinishedWork::instance().count() == 0)
                finish();
        },
        Qt::QueuedConnection);
    m_clock.callAfter(m_bound, m_bounded.get(), [this] { finish(); });
    Q_EMIT waiting();
}

void OrderlyQuit::beginAndWait()
{
    QEventLoop loop;
    connect(this, &OrderlyQuit::finished, &loop, &QEventLoop::quit);
    // A quit already under way is waited for, not cut short.
    begin();
    if (!m_finished)
        loop.exec();
}

void OrderlyQuit::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_bounded.reset();
    UnfinishedWork& work = UnfinishedWork::instance();
    if (work.count() > 0) {
        const QList<QObject*> requests = work.requestsUnderWay();
        for (QObject* request : requests)
            qCWarning(
                lcApp, "quitting: gave up on %s, which had no answer", qPrintable(requestLine(request)));
        if (const qsizetype unsent = work.count() - requests.size(); unsent > 0)
            qCWarning(lcApp, "quitting: %lld change(s) had not been sent", static_cast<long long>(unsent));
        work.abandon();
    }
    Q_EMIT finished();
}

} // namespace wexa

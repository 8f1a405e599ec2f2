#pragma once

// The notifications section's surroundings for tests: the stand-in mail and
// filing services behind a signed-in session, the main window's bindings, an
// opener that records, and a clock the test moves on.

#include "fake_filing_service.h"
#include "fake_mail_service.h"
#include "manual_clock.h"
#include "platform/url_opener.h"
#include "signed_in_service.h"
#include "ui/main_window_bindings.h"

#include <QJsonObject>
#include <QTest>

namespace wexa::test {

class RecordingUrlOpener final : public UrlOpener {
public:
    void open(const QUrl& address, Outcome outcome) override
    {
        opened.append(address);
        if (outcome)
            outcome(true);
    }
    QList<QUrl> opened;
};

struct MailFixture {
    MailFixture()
    {
        filing.setSourceLookup([this](const QString& obsId, const QString& name) {
            std::optional<fake::FakeFilingService::Source> source;
            if (const auto attachment = mail.attachment(obsId, name))
                source = fake::FakeFilingService::Source { attachment->contentType, attachment->bytes,
                    attachment->from, attachment->subject, attachment->date };
            return source;
        });
    }

    // The requests that reached the service, as "METHOD path".
    QStringList calls() const
    {
        QStringList list;
        for (const auto& request : service.serviceRequests())
            list.append(QStringLiteral("%1 %2").arg(QString::fromLatin1(request.method), request.path));
        return list;
    }
    QList<QJsonObject> notificationActions() const
    {
        QList<QJsonObject> bodies;
        for (const auto& request : service.server.requestsTo(QStringLiteral("/api/notifications"))) {
            if (request.method == "POST")
                bodies.append(request.json());
        }
        return bodies;
    }
    void refuse(const QByteArray& method, const QString& path, int status = 500)
    {
        service.server.script(method, path,
            fake::FakeReply::json(
                status, QJsonObject { { QStringLiteral("error"), QStringLiteral("Nope.") } }));
    }
    // Answers after a delay, so the test sees the state while it waits.
    void slow(const QByteArray& method, const QString& path, fake::FakeReply reply, int ms = 400)
    {
        reply.delay = std::chrono::milliseconds(ms);
        service.server.script(method, path, reply);
    }

    SignedInService service;
    fake::FakeMailService mail { service.server };
    fake::FakeFilingService filing { service.server };
    MainWindowBindings bindings;
    RecordingUrlOpener opener;
    ManualClock clock;
};

inline QJsonObject notificationJson(const QString& id, QJsonObject extra = {})
{
    extra.insert(QStringLiteral("id"), id);
    if (!extra.contains(QStringLiteral("title")))
        extra.insert(QStringLiteral("title"), QStringLiteral("About %1").arg(id));
    return extra;
}

} // namespace wexa::test

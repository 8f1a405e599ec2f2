// wexa-local-service: the stand-in of the Wexa service and its identity
// service, for scripts/run and end-to-end tests. Everything is kept in
// memory; with --state, everything a client can change (the accounts, their
// refresh tokens, the paired machines, and each area's records) is also kept
// in FILE (read at start, replaced after each change), so that a restarted
// stand-in still knows the client's session, machine key and saved work.
//
//   wexa-local-service [--port N] [--port-file FILE] [--api-key KEY] [--demo] [--state FILE]
//
// The identity endpoints live under "/identity" ("/identity/v1/token", ...),
// the Wexa endpoints under "/api/"; every Wexa request needs an identity
// token this process issued.

#include "fake_account_links.h"
#include "fake_agent_service.h"
#include "fake_ask_service.h"
#include "fake_booking_service.h"
#include "fake_contacts_service.h"
#include "fake_diary_service.h"
#include "fake_filing_service.h"
#include "fake_identity_service.h"
#include "fake_inbound_service.h"
#include "fake_lists_service.h"
#include "fake_mail_service.h"
#include "fake_outbox_service.h"
#include "fake_provider_service.h"
#include "fake_server.h"
#include "fake_settings_service.h"
#include "fake_state_file.h"
#include "fake_web_pages.h"
#include "fake_workspaces_service.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <csignal>
#include <cstdio>

using namespace wexa::fake;

namespace {

struct Options {
    int port = 0;
    QString portFile;
    QString apiKey = QStringLiteral("local-demo-key");
    bool demo = false;
    QString stateFile;
};

[[noreturn]] void usage(const char* problem)
{
    std::fprintf(stderr,
        "wexa-local-service: %s\n"
        "usage: wexa-local-service [--port N] [--port-file FILE] [--api-key KEY] [--demo] [--state FILE]\n",
        problem);
    std::exit(2);
}

Options parse(int argc, char* argv[])
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        auto value = [&]() -> QString {
            if (i + 1 >= argc)
                usage("an option is missing its value");
            return QString::fromLocal8Bit(argv[++i]);
        };
        if (argument == QLatin1String("--port")) {
            bool ok = false;
            options.port = value().toInt(&ok);
            if (!ok || options.port < 0 || options.port > 65535)
                usage("--port takes a number from 0 to 65535");
        } else if (argument == QLatin1String("--port-file")) {
            options.portFile = value();
        } else if (argument == QLatin1String("--api-key")) {
            options.apiKey = value();
        } else if (argument == QLatin1String("--demo")) {
            options.demo = true;
        } else if (argument == QLatin1String("--state")) {
            options.stateFile = value();
        } else {
            usage("unknown argument");
        }
    }
    return options;
}

const QString kDemoAccount = QStringLiteral("demo@wexa.test");

// One area's part of the state file.
struct KeptArea {
    QString name;
    std::function<QJsonObject()> save;
    std::function<void(const QJsonObject&)> load;
};

template <typename Area> KeptArea kept(const QString& name, Area& area)
{
    return KeptArea { name, [&area] { return area.saveState(); },
        [&area](const QJsonObject& state) { area.loadState(state); } };
}

void seedDemoData(FakeIdentityService& identity)
{
    identity.addAccount(kDemoAccount, QStringLiteral("Demo-pass-1"));
}

} // namespace

int main(int argc, char* argv[])
{
    const Options options = parse(argc, argv);

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before the server's threads start, so only sigwait below sees them.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    FakeServer server(options.port);
    FakeIdentityService identity(server, QStringLiteral("/identity"), options.apiKey);
    // The agent's requests carry a machine key, which the agent service checks.
    server.guard(QStringLiteral("/api/"), FakeAgentService::exceptAgentPaths(identity.requireIdToken()));
    FakeAskService ask(server);
    FakeMailService mail(server);
    FakeOutboxService outbox(server);
    FakeFilingService filing(server);
    // Filing an email's attachment takes it from the mail.
    filing.setSourceLookup([&mail](const QString& obsId, const QString& name) {
        std::optional<FakeFilingService::Source> source;
        if (const auto attachment = mail.attachment(obsId, name))
            source = FakeFilingService::Source { attachment->contentType, attachment->bytes, attachment->from,
                attachment->subject, attachment->date };
        return source;
    });
    FakeListsService lists(server);
    FakeContactsService contacts(server);
    if (options.demo) {
        mail.seedDemo();
        outbox.seedDemo();
        filing.seedDemo();
        lists.seedDemo();
        contacts.seedDemo();
    }
    FakeDiaryService diary(server);
    FakeBookingService booking(server);
    FakeInboundService inbound(server);
    FakeWorkspacesService workspaces(server);
    FakeSettingsService settings(server);
    // Each account has its own inbound address and settings, so a new
    // sign-up goes through the mail set-up while the demo account's
    // forwarding is already on.
    const auto accountOf = [&identity](const FakeRequest& request) {
        return identity.emailForIdToken(request.bearerToken()).value_or(QString());
    };
    inbound.setAccountOf(accountOf);
    settings.setAccountOf(accountOf);
    linkAccountAreas(booking, contacts, settings, accountOf);
    if (options.demo) {
        diary.seedDemo();
        booking.seedDemo();
        inbound.seedDemo(kDemoAccount);
        workspaces.seedDemo();
        settings.seedDemo(kDemoAccount);
    }
    // Apple's and Google's sign-in; the web application's side of Apple's
    // lives under "/web" (point WEXA_WEB there), outside the guarded "/api/".
    FakeProviderService providers(server, identity, QStringLiteral("/identity"), QStringLiteral("/web"));
    FakeAgentService agent(server, identity);
    // Pages for the hidden browser ("/pages/plain", "/pages/form", ...).
    FakeWebPages pages(server);
    if (options.demo)
        agent.seedDemo();
    if (options.demo)
        seedDemoData(identity);

    std::optional<FakeStateFile> stateFile;
    if (!options.stateFile.isEmpty()) {
        stateFile.emplace(options.stateFile);
        std::optional<QJsonObject> saved = stateFile->read();
        if (!saved) {
            std::fprintf(stderr, "wexa-local-service: %s could not be read; it was set aside\n",
                qPrintable(options.stateFile));
            if (!stateFile->setAside())
                usage("could not set the unreadable state file aside");
            saved = QJsonObject();
        }
        // Each part of the file belongs to one area; a file without a part
        // (one written before that area kept anything) leaves its area as
        // it started.
        const QList<KeptArea> areas { kept(QStringLiteral("identity"), identity),
            kept(QStringLiteral("agent"), agent), kept(QStringLiteral("mail"), mail),
            kept(QStringLiteral("outbox"), outbox), kept(QStringLiteral("filing"), filing),
            kept(QStringLiteral("lists"), lists), kept(QStringLiteral("contacts"), contacts),
            kept(QStringLiteral("booking"), booking), kept(QStringLiteral("inbound"), inbound),
            kept(QStringLiteral("workspaces"), workspaces), kept(QStringLiteral("settings"), settings) };
        for (const KeptArea& area : areas) {
            if (saved->contains(area.name))
                area.load(saved->value(area.name).toObject());
        }
        auto snapshot = [areas] {
            QJsonObject state;
            for (const KeptArea& area : areas)
                state.insert(area.name, area.save());
            return state;
        };
        if (!stateFile->save(snapshot))
            usage("could not write the state file");
        server.afterEach([&stateFile, snapshot] {
            if (!stateFile->save(snapshot))
                std::fputs("wexa-local-service: could not write the state file\n", stderr);
        });
    }

    std::printf("wexa-local-service listening on %s\n", qPrintable(server.baseUrl().toString()));
    std::fflush(stdout);
    if (!options.portFile.isEmpty()) {
        QSaveFile file(options.portFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(server.port())) < 0
            || !file.commit())
            usage("could not write the port file");
    }

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.afterEach({});
    server.stop();
    return 0;
}

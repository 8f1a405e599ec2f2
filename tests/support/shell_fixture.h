#pragma once

#include "agent/machine_state.h"
#include "agent/pairing.h"
#include "client/memory_keychain.h"
#include "manual_clock.h"
#include "platform/url_opener.h"
#include "recording_file_chooser.h"
#include "signed_in_service.h"
#include "ui/section_context.h"

#include <QJsonDocument>
#include <QTemporaryDir>

namespace wexa::test {

// A signed-in session against the in-process stand-in and a machine state
// whose agent never gets to poll (its clock stands still), with its lists in
// a private folder.
struct ShellFixture {
    explicit ShellFixture(SignedInService& service, bool paired)
        : service(service)
    {
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
        if (paired) {
            const Pairing::Credentials credentials { QStringLiteral("key-1"), QStringLiteral("m-1"),
                QStringLiteral("Office computer") };
            agentKeychain.setRaw(
                Pairing::kAccount, QJsonDocument(credentials.toJson()).toJson(QJsonDocument::Compact));
        }
        machine = std::make_unique<MachineState>(agentKeychain, chooser, clock);
        QCoro::waitFor(machine->loaded());
    }

    // What the main window's sections are built with here.
    SectionServices sectionServices() { return { UrlOpener::instance(), chooser, clock }; }

    SignedInService& service;
    QTemporaryDir dataHome;
    MemoryKeychain agentKeychain;
    RecordingFileChooser chooser;
    ManualClock clock;
    std::unique_ptr<MachineState> machine;
};

} // namespace wexa::test

#pragma once

#include "platform/portal_shortcut.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace wexa::test {

// A stand-in for the desktop portals on the test's private session bus: it
// owns org.freedesktop.portal.Desktop on a connection of its own and answers
// the global shortcuts portal (CreateSession, BindShortcuts, ListShortcuts)
// and the screenshot portal (Screenshot) the way xdg-desktop-portal does,
// each request answered by a Response signal on its handle path after the
// call returned. Each portal is offered or not; the answers are scripted.
class FakePortal : public QObject {
    Q_OBJECT

public:
    struct Offers {
        bool globalShortcuts = true;
        bool screenshot = true;
    };

    // A scripted answer: the Response code (0 done, 1 cancelled, 2 other),
    // or none at all.
    struct Answer {
        std::optional<uint> code = 0;
    };

    explicit FakePortal(Offers offers, QObject* parent = nullptr);
    ~FakePortal() override;

    // False when the bus or the name could not be had.
    bool isServing() const { return m_serving; }

    // Scripts.
    Answer bindAnswer;
    // The trigger_description the desktop gives back ("" = the key named
    // after the preferred trigger the way KDE does).
    QString triggerDescription = QStringLiteral("Ctrl+Shift+H");
    Answer screenshotAnswer;
    // What the screenshot's Response points at.
    QString screenshotUri;

    // What was asked.
    QList<PortalShortcut> bound;
    QStringList sessions;
    QList<QVariantMap> screenshotOptions;

    // The desktop delivers a press of a bound shortcut (to the last session
    // unless one is named).
    void activate(const QString& id, const QString& session = {});
    // The person changed the key in the desktop's settings: ShortcutsChanged
    // with triggerDescription, for the last session.
    void announceShortcuts();

    // Called by the adaptors.
    QDBusObjectPath createSession(const QVariantMap& options, const QString& sender);
    QDBusObjectPath bindShortcuts(const QDBusObjectPath& session, const QList<PortalShortcut>& shortcuts,
        const QVariantMap& options, const QString& sender);
    QDBusObjectPath listShortcuts(
        const QDBusObjectPath& session, const QVariantMap& options, const QString& sender);
    QDBusObjectPath screenshot(const QVariantMap& options, const QString& sender);

private:
    QString requestPath(const QString& sender, const QVariantMap& options) const;
    void respondLater(const QString& path, const Answer& answer, const QVariantMap& results);
    QList<PortalShortcut> boundWithTriggers() const;

    QDBusConnection m_bus;
    bool m_serving = false;
};

} // namespace wexa::test

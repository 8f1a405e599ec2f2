#pragma once

#include "core/task_scope.h"
#include "platform/portal_shortcut.h"

#include <QDBusConnection>
#include <QObject>

#include <chrono>

class QDBusObjectPath;

namespace wexa {

// One shortcut registered through the desktop's global shortcuts portal
// (org.freedesktop.portal.GlobalShortcuts, xdg-desktop-portal 1.17 and later
// with a back end that implements it): a portal session is opened, the
// shortcut bound in it with its preferred trigger, and each activation in
// that session emits activated() from the event loop. The session is closed
// when the object goes.
class PortalGlobalShortcut : public QObject {
    Q_OBJECT

public:
    static inline const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
    // Binding may show the desktop's own dialog, which a person answers.
    static constexpr std::chrono::milliseconds kAnswerWait { 120'000 };

    explicit PortalGlobalShortcut(QDBusConnection bus, QObject* parent = nullptr);
    ~PortalGlobalShortcut() override;

    // Opens the session and binds the shortcut ("description" and
    // "preferred_trigger" in its properties). Ends in bound() or
    // unavailable(), each emitted once; the first call only counts.
    void bind(PortalShortcut shortcut, std::chrono::milliseconds wait = kAnswerWait);

    bool isBound() const { return m_bound; }
    // The desktop's words for the key it bound; empty when it named none.
    QString trigger() const { return m_trigger; }

Q_SIGNALS:
    // The shortcut is bound, to the key the desktop names (also after the
    // person changes it in the desktop's settings).
    void bound(const QString& trigger);
    // No key will come this way; reason is a short phrase for the log.
    void unavailable(const QString& reason);
    void activated();

private Q_SLOTS:
    void onActivated(
        const QDBusObjectPath& session, const QString& id, qulonglong timestamp, const QVariantMap& options);
    void onShortcutsChanged(const QDBusObjectPath& session, const QList<wexa::PortalShortcut>& shortcuts);

private:
    ScopedTask binding(PortalShortcut shortcut, std::chrono::milliseconds wait);
    void subscribe(bool on);
    void takeTrigger(const QList<PortalShortcut>& shortcuts);

    QDBusConnection m_bus;
    QString m_id;
    QString m_session;
    QString m_trigger;
    bool m_started = false;
    bool m_bound = false;
    TaskScope m_scope; // last: its tasks go before anything they use
};

} // namespace wexa

#pragma once

#include "core/task_scope.h"

#include <QColor>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <optional>

class QLabel;
class QLineEdit;

namespace wexa {

class BookingSettings;
class Clock;
class ElidedLabel;
class CapsuleButton;
class Session;
class ToggleSwitch;
class UrlOpener;
class WeekSaves;

// The booking link card: the public link with Copy and Open, the switch
// that turns bookings through it on and off, and the handle editor, which
// tests a typed handle with the service once typing pauses and takes it
// with Save (or Return). Stored settings show straight from the shared
// settings; the switch saves through the section's shared WeekSaves, so it
// never races an edit of the working week. After every save and every
// successful claim the card reports a change, on which the section reloads.
class BookingShareCard : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kCheckPause { 350 };
    static constexpr std::chrono::milliseconds kCopiedTime { 1800 };

    BookingShareCard(Session& session, BookingSettings& settings, WeekSaves& saves, UrlOpener& opener,
        Clock& clock, const QUrl& site, QWidget* parent = nullptr);
    ~BookingShareCard() override;

    // The public link from the saved handle; empty without one.
    QString url() const;
    QString slug() const { return m_slug; }
    bool isChecking() const { return m_checking; }
    std::optional<bool> isFree() const { return m_free; }
    std::optional<QString> reason() const { return m_reason; }
    bool isClaiming() const { return m_claiming; }
    bool isCopied() const { return m_copied; }
    QString statusText() const;
    QColor statusColor() const;

    // Parts, for tests.
    ToggleSwitch* linkSwitch() const { return m_switch; }
    QWidget* linkBox() const { return m_linkBox; }
    ElidedLabel* linkLabel() const { return m_link; }
    CapsuleButton* copyPill() const { return m_copy; }
    CapsuleButton* openPill() const { return m_open; }
    QLabel* switchedOffLine() const { return m_off; }
    QLabel* noLinkLine() const { return m_noLink; }
    QLabel* handleLabel() const { return m_handleLabel; }
    QLineEdit* handleField() const { return m_field; }
    CapsuleButton* savePill() const { return m_save; }
    QLabel* statusLabel() const { return m_status; }

Q_SIGNALS:
    // A save or a claim ended: the section reloads. stored: the settings
    // are already as the service keeps them after the change (the save's
    // reply brought them, or the claim wrote its handle into them).
    void changed(bool stored);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void settingsChanged();
    void typed(const QString& text);
    void scheduleCheck();
    void submit();
    ScopedTask check(quint64 generation, QString handle);
    ScopedTask claim();
    void copy();
    void openLink();
    QString savedHandle() const;
    void render();

    Session& m_session;
    BookingSettings& m_settings;
    WeekSaves& m_saves;
    UrlOpener& m_opener;
    Clock& m_clock;
    QUrl m_site;

    QString m_slug;
    bool m_checking = false;
    std::optional<bool> m_free;
    std::optional<QString> m_reason;
    bool m_claiming = false;
    bool m_copied = false;
    quint64 m_checkGeneration = 0;
    std::optional<QString> m_lastSaved;
    bool m_seenSettings = false;

    ToggleSwitch* m_switch;
    QWidget* m_linkBox;
    ElidedLabel* m_link;
    CapsuleButton* m_copy;
    CapsuleButton* m_open;
    QLabel* m_off;
    QLabel* m_noLink;
    QLabel* m_handleLabel;
    QLineEdit* m_field;
    CapsuleButton* m_save;
    QLabel* m_status;
    TaskScope m_scope;
};

} // namespace wexa

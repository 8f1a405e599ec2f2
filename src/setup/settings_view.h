#pragma once

#include "core/task_scope.h"
#include "setup/settings_page.h"
#include "setup/signature_section.h"
#include "ui/section_context.h"

#include <QJsonObject>
#include <QMap>
#include <QWidget>

#include <chrono>

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace wexa {

class ContextList;
class Door;
class ElsewhereRow;
class GhostButton;
class GoldSpinner;
class ScrollPage;
class SenderList;
class SectionMessage;
class SettingsField;
class SettingsSidebarRow;
class WexaAddressCard;

// The Settings section: the list of sections and the web rows on the left,
// the chosen section on the right. The settings load each time the view is
// shown; each section saves its own keys with its own Save, and a gold
// message at the top says how that went for 2.5 seconds. Settings whose load
// failed cannot be saved: the load's message shows with "Try again" and the
// Save buttons stay off until a load succeeds.
class SettingsView : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kMessageTime { 2500 };

    SettingsView(
        const SectionContext& context, SignatureSection::EditorFactory makeEditor, QWidget* parent = nullptr);

    void choose(SettingsPage page);
    SettingsPage chosen() const { return m_page; }

    // The object a section's Save sends (none for "This computer").
    QJsonObject partial(SettingsPage page) const;
    void save(SettingsPage page);

    bool isLoaded() const { return m_loaded; }
    bool canSave() const { return m_loadedWell; }
    QString message() const;
    QString loadFailure() const;

    SettingsSidebarRow* row(SettingsPage page) const { return m_rows.value(page); }
    QList<ElsewhereRow*> webRows() const { return m_webRows; }
    Door* saveButton(SettingsPage page) const { return m_saves.value(page); }
    GhostButton* retryButton() const { return m_retry; }
    GoldSpinner* spinner() const { return m_spinner; }
    QWidget* sectionWidget(SettingsPage page) const { return m_sections.value(page); }
    QLabel* headerTitle() const { return m_title; }
    SettingsField* nameField() const { return m_name; }
    SettingsField* timezoneField() const { return m_timezone; }
    SettingsField* currencyField() const { return m_currency; }
    ContextList* contextList() const { return m_context; }
    SenderList* vipList() const { return m_vip; }
    SenderList* mutedList() const { return m_muted; }
    SignatureSection* signatureSection() const { return m_signature; }
    WexaAddressCard* addressCard() const { return m_card; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildSidebar();
    QWidget* buildDetail();
    QWidget* buildGeneral();
    QWidget* buildContext();
    QWidget* buildSenders();
    QWidget* saveRow(SettingsPage page, QWidget* parent);
    void newAddressCard();
    void newSignatureSection();
    void startLoad();
    ScopedTask load();
    ScopedTask send(SettingsPage page, QByteArray json);
    void updateSaves();

    SectionContext m_services;
    SignatureSection::EditorFactory m_makeEditor;
    SettingsPage m_page = SettingsPage::general;
    bool m_loaded = false;
    bool m_loadedWell = false;
    QMap<SettingsPage, SettingsSidebarRow*> m_rows;
    QList<ElsewhereRow*> m_webRows;
    QMap<SettingsPage, Door*> m_saves;
    QMap<SettingsPage, QWidget*> m_sections;
    QStackedLayout* m_detailPages = nullptr;
    ScrollPage* m_scroll = nullptr;
    GoldSpinner* m_spinner = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QWidget* m_failure = nullptr;
    QLabel* m_failureText = nullptr;
    GhostButton* m_retry = nullptr;
    QWidget* m_sectionStack = nullptr;
    QStackedLayout* m_sectionPages = nullptr;
    QVBoxLayout* m_generalLayout = nullptr;
    WexaAddressCard* m_card = nullptr;
    SettingsField* m_name = nullptr;
    SettingsField* m_timezone = nullptr;
    SettingsField* m_currency = nullptr;
    ContextList* m_context = nullptr;
    SenderList* m_vip = nullptr;
    SenderList* m_muted = nullptr;
    SignatureSection* m_signature = nullptr;
    SectionMessage* m_flash = nullptr;
    quint64 m_loadGeneration = 0;
    TaskScope m_tasks; // last: its tasks go before anything they use
};

} // namespace wexa

#pragma once

#include "ui/main_window_bindings.h"
#include "ui/section_context.h"
#include "ui/surface.h"

#include <QHash>
#include <QWidget>

#include <chrono>
#include <functional>

class QLabel;
class QStackedWidget;

namespace wexa {

class Dot;
class ElidedLabel;
class HotkeyLesson;
class MachineState;
class Session;
class SidebarRow;
class UnreadPoll;

// The signed-in window: a sidebar of the ten sections with the account
// footer, and the chosen section beside it, with the hot-key lesson over its
// top until dismissed. While shown it keeps the unread badge current.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    using SectionFactory = std::function<QWidget*(Surface, SectionContext)>;
    using DockFactory = std::function<QWidget*(SectionContext, QWidget* parent)>;
    static constexpr std::chrono::seconds kUnreadInterval { 60 };

    // sections builds each section's view the first time it is shown (a
    // placeholder with the title by default), with services in its context;
    // dock builds the ask dock laid over every section but Ask (none by
    // default). unreadInterval is the wait between two unread requests.
    MainWindow(Session& session, MachineState& machine, SectionServices services,
        SectionFactory sections = {}, DockFactory dock = {},
        std::chrono::milliseconds unreadInterval = kUnreadInterval, QWidget* parent = nullptr);
    ~MainWindow() override;

    Surface surface() const { return m_surface; }
    // The window's title: the section shown, then the client ("Diary —
    // Wexa"), so that a task switcher tells it from the ask panel. The Ask
    // section is "Ask" there: its own title already names the client.
    QString title() const;
    // Shows the section at once, as a click on its row does.
    void setSurface(Surface surface);
    MainWindowBindings& bindings() { return m_bindings; }
    SidebarRow* row(Surface surface) const;
    QWidget* sectionView(Surface surface) const { return m_views.value(surface); }
    QWidget* dock() const { return m_dock; }
    HotkeyLesson* lesson() const { return m_lesson; }
    QString accountLine() const;
    // The footer's account line as it shows, cut to its width.
    QString accountShown() const;
    QString machineLine() const;

Q_SIGNALS:
    void titleChanged(const QString& title);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildSidebar();
    SectionContext context();
    void switchTo(Surface surface, bool animated);
    void refreshAccount();
    void dismissLesson();

    Session& m_session;
    MachineState& m_machine;
    MainWindowBindings m_bindings;
    SectionServices m_services;
    SectionFactory m_sections;
    Surface m_surface = Surface::ask;
    QHash<Surface, SidebarRow*> m_rows;
    QHash<Surface, QWidget*> m_views;
    QStackedWidget* m_stack;
    QWidget* m_dock = nullptr;
    HotkeyLesson* m_lesson = nullptr;
    ElidedLabel* m_account;
    QLabel* m_machineName;
    Dot* m_dot;
    UnreadPoll* m_poll;
};

} // namespace wexa

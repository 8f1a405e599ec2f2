#pragma once

#include <QWidget>

#include <functional>

class QStackedLayout;

namespace wexa {

class Session;

// The main window's content: the sign-in screen while nobody is signed in,
// the first-run flow until it is done, then the sections.
class RootWindow : public QWidget {
    Q_OBJECT

public:
    struct Views {
        std::function<QWidget*()> signIn;
        // Called with the action that ends the flow.
        std::function<QWidget*(std::function<void()> done)> onboarding;
        std::function<QWidget*()> main;
    };

    // onboarded: whether the first-run flow was finished in an earlier run.
    RootWindow(Session& session, bool onboarded, Views views, QWidget* parent = nullptr);

    enum class Shown { signIn, onboarding, main };
    Shown shown() const { return m_shown; }
    QWidget* current() const { return m_current; }

private:
    void choose();

    Session& m_session;
    bool m_onboarded;
    Views m_views;
    Shown m_shown = Shown::signIn;
    QWidget* m_current = nullptr;
    QStackedLayout* m_stack;
};

} // namespace wexa

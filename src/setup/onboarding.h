#pragma once

#include "core/task_scope.h"

#include <QWidget>

#include <functional>

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace wexa {

class CapsuleButton;
class Clock;
class Dot;
class ElidedLabel;
class MachineState;
class MailSetup;
class ProgressDots;
class Session;
class TextButton;
class UrlOpener;

// The first-run flow: the mail set-up on its own, then three pages about this
// computer with progress dots above and two buttons below: whether it is
// connected, the folders Wexa may read, and the tools it may use. Leaving the
// last page, by either button, stores "wexa.onboarded" and calls done.
class Onboarding : public QWidget {
    Q_OBJECT

public:
    static inline const QString kOnboardedKey = QStringLiteral("wexa.onboarded");
    // The tools page's line on the global key: the key the desktop bound, or
    // the command to bind to one.
    static QString hotkeyText();

    Onboarding(MachineState& machine, Session& session, UrlOpener& opener, Clock& clock,
        std::function<void()> done, QWidget* parent = nullptr);

    bool isMailDone() const { return m_mailDone; }
    int step() const { return m_step; }
    void advance();

    MailSetup* mailSetup() const { return m_mail; }
    ProgressDots* dots() const { return m_dots; }
    QLabel* title() const { return m_titles.value(m_step); }
    QLabel* machineName() const { return m_machineName; }
    CapsuleButton* folderButton() const { return m_folderButton; }
    QList<ElidedLabel*> folderLines() const;
    CapsuleButton* toolButton() const { return m_toolButton; }
    TextButton* skipButton() const { return m_skip; }
    CapsuleButton* nextButton() const { return m_next; }

private:
    QWidget* buildPages();
    QWidget* page(int step, const QString& title, const QString& description);
    void mailDone();
    void showStep();
    void followMachine();
    void followFolders();
    void followTools();

    MachineState& m_machine;
    std::function<void()> m_done;
    bool m_mailDone = false;
    int m_step = 0;
    QStackedLayout* m_stack;
    MailSetup* m_mail;
    ProgressDots* m_dots = nullptr;
    QStackedLayout* m_pages = nullptr;
    QList<QLabel*> m_titles;
    QList<QLabel*> m_descriptions;
    Dot* m_connectedDot = nullptr;
    QLabel* m_machineName = nullptr;
    CapsuleButton* m_folderButton = nullptr;
    QVBoxLayout* m_folderList = nullptr;
    CapsuleButton* m_toolButton = nullptr;
    TextButton* m_skip = nullptr;
    CapsuleButton* m_next = nullptr;
    TaskScope m_tasks; // last: its tasks go before anything they use
};

} // namespace wexa

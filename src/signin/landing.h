#pragma once

#include "signin/landing_mode.h"
#include "signin/typed_headline.h"

#include <QWidget>

#include <optional>

class QGraphicsOpacityEffect;
class QLabel;
class QLineEdit;
class QScrollArea;
class QUrl;
class QVBoxLayout;

namespace wexa {

class AppleDoor;
class Door;
class DoorLabel;
class GoldLink;
class PasswordRules;
class Session;
class SignInField;
class SignInFlows;

// The screen shown while nobody is signed in: a headline that types itself
// out, then what the assistant does and the ways in: Apple, Google, or an
// email address and a password, to sign in or to create an account. Each way
// in runs as one of the sign-in flows, which go on after the screen is gone.
// It never navigates by itself: a signed-in session makes the window replace
// it.
class Landing : public QWidget {
    Q_OBJECT

public:
    static inline const QString kHeadline = QStringLiteral("You've been your own assistant long enough.");
    static inline const QString kGoldWord = QStringLiteral("assistant");

    // The flows (and their session) outlive the screen.
    explicit Landing(SignInFlows& flows, QWidget* parent = nullptr);
    ~Landing() override;

    // Before the screen is first shown (tests shorten the typing).
    void setHeadlineTiming(HeadlineTiming timing);

    LandingMode mode() const { return m_mode; }
    // Whether the email form may be sent.
    bool isReady() const;
    // Whether the glyph and everything under the headline are fully shown.
    bool isRevealed() const { return m_revealed; }
    TypedHeadline* headline() const { return m_headline; }

Q_SIGNALS:
    void modeChanged(LandingMode mode);
    void revealed();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLower();
    QWidget* buildChoices();
    QWidget* buildForm();
    void ensureForm();
    void setMode(LandingMode mode);
    void openEmailForm();
    void startWayIn();
    void switchMode();
    void refresh();
    void refreshSubmit();
    void keepSubmitInView();
    void reveal();

    void submit();
    void signInWithApple();
    void signInWithGoogle();

public:
    // How a provider's step ended, as the flows report it: a message for a
    // failure the person should know of (none for a cancellation or a
    // success), and for Google the address the browser could not open.
    void showProviderProblem(const std::optional<QString>& message);
    void offerGoogleAddress(const QUrl& page);
    // The message under the provider doors, and the address offered to copy.
    QString providerProblem() const;
    QString offeredAddress() const;

private:
    Session& m_session;
    SignInFlows& m_flows;

    LandingMode m_mode = LandingMode::Closed;
    bool m_showEmail = false;
    bool m_problemDismissed = false;
    bool m_shownOnce = false;
    bool m_revealed = false;

    QLabel* m_glyph;
    TypedHeadline* m_headline;
    QWidget* m_lower;
    QScrollArea* m_scroll;
    QVBoxLayout* m_lowerLayout;
    // Made by buildLower, with the rows of capabilities and m_doorStack.
    QWidget* m_choices = nullptr;
    QVBoxLayout* m_doorStack = nullptr;
    // Made when a way in is first chosen; the members below come with it.
    QWidget* m_form = nullptr;
    QLabel* m_title;
    QLabel* m_subtitle;
    AppleDoor* m_appleDoor;
    Door* m_googleDoor;
    DoorLabel* m_googleLabel;
    Door* m_emailDoor;
    SignInField* m_emailField;
    SignInField* m_passwordField;
    PasswordRules* m_rules;
    Door* m_submitDoor;
    QLabel* m_problem;
    QLabel* m_providerProblem;
    QWidget* m_addressRow;
    QLineEdit* m_address;
    GoldLink* m_switch;
    QLabel* m_legal;
};

} // namespace wexa

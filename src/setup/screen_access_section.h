#pragma once

#include <QWidget>

class QLabel;

namespace wexa {

class GhostButton;

// Whether Wexa may look at the screen, as the permission says when the
// section is refreshed, which way it looks (X11 directly, or the Wayland
// desktop's screenshot portal), and the way to ask for it where asking does
// something.
class ScreenAccessSection : public QWidget {
    Q_OBJECT

public:
    static inline const QString kAllowedText = QStringLiteral(
        "Wexa can look at what's on screen when you ask it to with Ctrl+Shift+H. It never looks on its own.");
    static inline const QString kAskText
        = QStringLiteral("Press Ctrl+Shift+H over a contract, a statement or a booking and ask Wexa about it "
                         "\u2014 once you've "
                         "given it permission to look.");
    static inline const QString kPortalText
        = QStringLiteral("Wexa looks through your desktop's screenshot portal, only when you ask it to. The "
                         "first time, your desktop asks you whether to allow it.");
    static inline const QString kNoPortalText
        = QStringLiteral("This desktop offers no screenshot portal, so Wexa may see only its own windows. It "
                         "never looks on its own.");
    static inline const QString kNoPictureText = QStringLiteral(
        "This desktop offers no screenshot portal and gives Wexa no picture of the screen, so "
        "Wexa can't see it. It never looks on its own.");
    static inline const QString kUnseenText
        = QStringLiteral("The last time you asked about the screen, Wexa had no picture of it to send. "
                         "Wexa tries again when you next ask, and never looks on its own.");

    // The texts above naming the way this desktop reaches the ask panel: the
    // key it bound, or the command to bind to one.
    static QString allowedText();
    static QString askText();

    explicit ScreenAccessSection(QWidget* parent = nullptr);

    // Reads the permission again.
    void refresh();

    QLabel* text() const { return m_text; }
    QLabel* note() const { return m_note; }
    GhostButton* giveAccessButton() const { return m_give; }
    bool showsAllowed() const;

protected:
    // Where the way to the screen is not known before a first capture, it
    // is looked for now, so that what the section says is true from the start.
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_text;
    QWidget* m_without;
    QWidget* m_with;
    QLabel* m_note;
    QLabel* m_withNote;
    GhostButton* m_give;
};

} // namespace wexa

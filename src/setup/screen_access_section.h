#pragma once

#include <QWidget>

class QLabel;

namespace wexa {

class GhostButton;

// Whether Wexa may look at the screen, as the permission says when the
// section is refreshed, and the way to the setting that grants it.
class ScreenAccessSection : public QWidget {
    Q_OBJECT

public:
    static inline const QString kAllowedText = QStringLiteral(
        "Wexa can look at what's on screen when you ask it to with Ctrl+Shift+H. It never looks on its own.");
    static inline const QString kAskText
        = QStringLiteral("Press Ctrl+Shift+H over a contract, a statement or a booking and ask Wexa about it "
                         "\u2014 once you've "
                         "given it permission to look.");

    explicit ScreenAccessSection(QWidget* parent = nullptr);

    // Reads the permission again.
    void refresh();

    QLabel* text() const { return m_text; }
    GhostButton* giveAccessButton() const { return m_give; }
    GhostButton* changeButton() const { return m_change; }
    bool showsAllowed() const;

private:
    QLabel* m_text;
    QWidget* m_without;
    QWidget* m_with;
    GhostButton* m_give;
    GhostButton* m_change;
};

} // namespace wexa

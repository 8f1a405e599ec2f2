#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace wexa {

// The gold card that teaches the global hot key, laid over the top of every
// section until the user dismisses it. It names the key the desktop
// delivers, or, where none could be registered, the command to bind to one.
class HotkeyLesson : public QWidget {
    Q_OBJECT

public:
    explicit HotkeyLesson(QWidget* parent = nullptr);

    // The "Let Wexa see your screen too" link; shown only while screen
    // capture is not permitted (decided each time the card is shown).
    QPushButton* screenLink() const { return m_screenLink; }
    QPushButton* gotIt() const { return m_gotIt; }
    QLabel* title() const { return m_title; }

    // The title for the hot key's route: the key, or the command to bind.
    static QString titleText();

Q_SIGNALS:
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    QLabel* m_title;
    QPushButton* m_screenLink;
    QPushButton* m_gotIt;
};

} // namespace wexa

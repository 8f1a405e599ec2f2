#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace wexa {

class BusyDoor;
class GhostButton;

// The controls at the foot of the email reader, top to bottom: the act row,
// the mute-a-kind panel, the reply panel and the button row. It only lays
// them out; the reader shows, hides and connects them.
class ReaderActions : public QWidget {
    Q_OBJECT

public:
    explicit ReaderActions(QWidget* parent = nullptr);

    // The act row.
    QWidget* actRow;
    QLineEdit* instruction;
    BusyDoor* doIt;
    // The mute-a-kind panel.
    QWidget* kindPanel;
    QLabel* kindPrompt;
    QLineEdit* kindPhrase;
    GhostButton* muteThese;
    GhostButton* cancelKind;
    // The reply panel; Ctrl+Enter in the editor sends.
    QWidget* replyPanel;
    QPlainTextEdit* reply;
    QLabel* replyPlaceholder;
    GhostButton* cancelReply;
    BusyDoor* send;
    // The button row.
    BusyDoor* actOnThis;
    GhostButton* openOriginal;
    GhostButton* dismiss;
    GhostButton* muteKind;
    GhostButton* muteSender;
    QLabel* muteQuestion;
    GhostButton* yesMute;
    GhostButton* cancelMute;
    GhostButton* quickReply;
};

} // namespace wexa

#pragma once

#include "client/turn.h"
#include "core/keyed_list_model.h"
#include "ui/turn_look.h"

#include <QHash>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace wexa {

class Door;
class GoldSpinner;
class LazyRowList;
class TurnView;

// The room's conversation column: the turns (made lazily, near the view),
// or the invitation to start while there are none; under a line, the
// composer with its field and send button. The list scrolls to the end when
// a turn is added, not while the last one grows.
class RoomConversation : public QWidget {
    Q_OBJECT

public:
    explicit RoomConversation(QWidget* parent = nullptr);
    ~RoomConversation() override;

    void setTurns(const QList<Turn>& turns);
    void append(const Turn& turn);
    // Replaces the last turn's text.
    void setLastText(const QString& text);
    QList<Turn> turns() const { return m_turns.records(); }
    // Shows the spinner on the send button and keeps it disabled.
    void setStreaming(bool streaming);
    // A line under the turns for what went wrong outside a turn (empty hides it).
    void setNotice(const QString& text);
    // Keeps the send button disabled and says why over the composer, where
    // the field stays open for the draft (empty lets messages go again).
    void setHeld(const QString& reason);
    // Whether the composer ends clear of the ask dock's launcher: while the
    // conversation reaches the room's right edge, where the dock floats.
    void setKeepsClearOfDock(bool keeps);

    QLineEdit* field() const { return m_field; }
    Door* sendButton() const { return m_send; }
    LazyRowList* list() const { return m_list; }
    QLabel* invitation() const { return m_invitation; }
    QLabel* notice() const { return m_notice; }
    QLabel* heldReason() const { return m_held; }
    TurnView* turnView(int row) const;
    // How the room draws a turn: the user's bubble keeping 40 clear, the
    // answer after the "w" avatar, "…" while it has no text yet.
    static TurnLook turnLook();

Q_SIGNALS:
    // Return in the field or the send button.
    void sendRequested();

private:
    void refresh();
    int estimateHeight(int row, int width) const;

    TurnLook m_look;
    KeyedListModel<Turn> m_turns;
    // Each turn's unwrapped line widths, measured when a row not made yet is
    // first estimated, by turn id; a changed text drops its entry.
    mutable QHash<QString, QList<qreal>> m_lineWidths;
    bool m_streaming = false;
    bool m_isHeld = false;
    QLabel* m_invitation;
    LazyRowList* m_list;
    QLabel* m_notice;
    QLabel* m_held;
    QHBoxLayout* m_composer;
    QLineEdit* m_field;
    Door* m_send;
    GoldSpinner* m_spinner;
    QLabel* m_arrow;
};

} // namespace wexa

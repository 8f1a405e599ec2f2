#pragma once

#include "client/diary_event.h"
#include "diary/event_card_texts.h"
#include "ui/hover_button.h"

#include <QWidget>

class QLabel;

namespace wexa {

class CapsuleButton;
class UrlOpener;

// One event of the chosen day: a summary row (times, title, place and
// attendance) that asks to open or close the card, and while open a detail
// block with the place, the people, the full date and time and, for a
// meeting with a web address, Join.
class EventCard : public QWidget {
    Q_OBJECT

public:
    // The summary row: the whole row is one button.
    class Summary : public HoverButton {
    public:
        explicit Summary(QWidget* parent = nullptr);

    protected:
        void paintEvent(QPaintEvent* event) override;
    };

    EventCard(const DiaryEvent& event, bool expanded, UrlOpener& opener, QWidget* parent = nullptr);

    const DiaryEvent& event() const { return m_event; }
    const EventCardTexts& texts() const { return m_texts; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    bool isHovering() const { return m_hovering; }

    Summary* summary() const { return m_summary; }
    QWidget* detail() const { return m_detail; }
    // Null when the event has no web address to join.
    CapsuleButton* joinButton() const { return m_join; }
    // The texts of the detail rows, in order.
    QStringList detailRows() const;
    QLabel* endLabel() const { return m_endLabel; }
    QLabel* oneLineLabel() const { return m_oneLine; }

Q_SIGNALS:
    void toggleRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void addRow(const QString& icon, const QString& text);

    DiaryEvent m_event;
    EventCardTexts m_texts;
    bool m_expanded = false;
    bool m_hovering = false;
    Summary* m_summary;
    QLabel* m_chevron;
    QLabel* m_endLabel = nullptr;
    QLabel* m_oneLine = nullptr;
    QWidget* m_detail;
    QList<QLabel*> m_rowTexts;
    CapsuleButton* m_join = nullptr;
};

} // namespace wexa

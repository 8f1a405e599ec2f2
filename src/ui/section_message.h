#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPointer>

#include <chrono>
#include <memory>

namespace wexa {

class Clock;

// A message a section shows for a while: one line of plain text on a capsule.
// It floats over its parent, centred across it a set distance below its top
// edge and following its width; or, put in a layout of its parent, it stands
// where the layout puts it, beside the controls of a row, and takes no room
// while it says nothing. It takes no clicks.
class SectionMessage : public QLabel {
    Q_OBJECT

public:
    // How the message is drawn: the text in font and colour on a capsule
    // filled with fill, laid over ground first when ground is set (so a
    // see-through fill shows the same on any background).
    struct Look {
        QFont font;
        QColor text;
        QColor fill;
        QColor ground;

        // Dark text on a gold capsule: what most sections say.
        static Look notice();
        // Bad-coloured text on a card capsule: a section's failures.
        static Look problem();
    };

    // When a message said again before its time is over goes away.
    enum class Renewal {
        // A new text replaces the old at once, but the time of a text ends
        // with its first saying: the same text said twice goes with the first.
        keepsFirstTime,
        // Every saying gets the whole time again.
        restartsTime,
    };

    // What screen readers are told. The accessible name is "Message" unless
    // the text itself is the name.
    enum class Announcement { nameOnly, textAsDescription, textAsName };

    SectionMessage(Clock& clock, const Look& look, std::chrono::milliseconds shownFor, QWidget* parent);

    // How far below the parent's top a floating message stands.
    void setTop(int top);
    void setRenewal(Renewal renewal) { m_renewal = renewal; }
    void setAnnouncement(Announcement announcement);
    // Controls a floating message must not cover (a row in the way of the
    // top centre): when it would meet one, it goes just below the lowest.
    void keepClearOf(const QList<QWidget*>& controls);

    // Shows text for the message's time.
    void say(const QString& text);
    // Shows text until another replaces it.
    void stand(const QString& text);
    // The text shown, empty when none is.
    QString shown() const { return isHidden() ? QString() : text(); }
    std::chrono::milliseconds shownFor() const { return m_shownFor; }

    QSize sizeHint() const override;
    // In a row with no room for the whole text the capsule narrows and the
    // text ends in an ellipsis, so the row never needs more room for it.
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showText(const QString& text);
    void place();
    bool standsInLayout() const;

    Clock& m_clock;
    Look m_look;
    std::chrono::milliseconds m_shownFor;
    int m_top = 12;
    Renewal m_renewal = Renewal::keepsFirstTime;
    Announcement m_announcement = Announcement::nameOnly;
    QList<QPointer<QWidget>> m_clearOf;
    std::unique_ptr<QObject> m_time; // the current saying's wait goes with it
};

} // namespace wexa

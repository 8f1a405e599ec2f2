#pragma once

#include "ui/hover_button.h"

#include <QPointer>

class QGraphicsDropShadowEffect;
class QHBoxLayout;

namespace wexa {

// The large button of forms and flows: a rounded rectangle 46 pixels high that
// takes all the width it is given, in one of three looks. Its label is its
// text, painted in the look's content colour, or a widget set in its place.
// A disabled door is drawn at 0.45 opacity; an enabled one glows gold while
// the pointer is over it.
class Door : public HoverButton {
    Q_OBJECT

public:
    enum class Look { Gold, White, Outline };

    static constexpr int kHeight = 46;

    Door(Look look, const QString& text, QWidget* parent = nullptr);

    Look look() const { return m_look; }

    void setLabelFont(const QFont& font);
    void setLabelColor(const QColor& color);
    QColor labelColor() const { return m_labelColor; }
    // Shows content (centred, taking no clicks) in place of the painted text;
    // nullptr brings the text back. The door owns the content; earlier
    // content is deleted.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    // The glow under the door now, for tests: its blur radius and downward
    // offset, both 0 when none shows.
    qreal shadowRadius() const;
    qreal shadowOffset() const;
    // The opacity the whole door is drawn at.
    qreal drawnOpacity() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hoverChanged() override;

private:
    void applyEffect();
    void updateShadow();

    Look m_look;
    QColor m_labelColor;
    QPointer<QWidget> m_content;
    QHBoxLayout* m_layout;
    QPointer<QGraphicsDropShadowEffect> m_shadow;
};

} // namespace wexa

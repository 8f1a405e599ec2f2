#pragma once

#include "ui/hover_button.h"

#include <QColor>
#include <QFont>
#include <QMargins>

namespace wexa {

// A button that is only its text, like a link: one font and colour at rest,
// another colour (and an underline, if the look says so) while the pointer is
// over it. The text is shown as written: an "&" in it never makes a shortcut.
// A wrapping button breaks its text into lines when given less width than it
// needs.
class TextButton : public HoverButton {
    Q_OBJECT

public:
    struct Look {
        QFont font;
        QColor color;
        QColor hovered; // invalid: the same as at rest
        // How far towards hovered the colour goes while the pointer is over it.
        qreal hoverStrength = 1;
        std::chrono::milliseconds hoverDuration { 120 };
        bool underlineWhileHovered = false;
        QMargins padding;
        // Room the size hint keeps beyond the text and the padding.
        int slack = 0;
        Qt::Alignment alignment = Qt::AlignCenter;
        bool wraps = false;
    };

    TextButton(const QString& text, const Look& look, QWidget* parent = nullptr);

    // The colour at rest.
    QColor color() const { return m_look.color; }
    void setColor(const QColor& color);

    // The colour the text is drawn in now.
    QColor textColor() const;
    bool isUnderlined() const { return m_look.underlineWhileHovered && isHovering(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_look.wraps; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int flags() const;

    Look m_look;
};

} // namespace wexa

#pragma once

#include "ui/hover_button.h"

namespace wexa {

// A link or file of an answer, as a card 36 pixels high and at most 380 wide:
// the link mark and the title on one line, gold on the card fill; bright gold
// with a gold border while the pointer is over it. Its owner makes a click
// open the address (LinkAddress::openOnClick).
class LinkCard : public HoverButton {
    Q_OBJECT

public:
    static constexpr int kHeight = 36;
    static constexpr int kMaxWidth = 380;

    LinkCard(const QString& title, const QString& path, QWidget* parent = nullptr);

    QString path() const { return m_path; }
    QColor contentColor() const;
    QColor strokeColor() const;

    QSize sizeHint() const override { return { kMaxWidth, kHeight }; }
    QSize minimumSizeHint() const override { return { 0, kHeight }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_path;
};

} // namespace wexa

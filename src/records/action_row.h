#pragma once

#include "ui/hover_button.h"

namespace wexa {

// A row of the contact card that does something: an icon and a text, bright
// gold while the pointer is over it.
class ActionRow : public HoverButton {
    Q_OBJECT

public:
    ActionRow(const QString& icon, const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
};

} // namespace wexa

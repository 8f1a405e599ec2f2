#pragma once

#include "ui/hover_button.h"

namespace wexa {

// A tab button with a count beside its name (Drafts 3, Sent 12). The selected
// one has a faint fill, a semibold name and its count on gold.
class Segment : public HoverButton {
    Q_OBJECT

public:
    static constexpr int kHeight = 32;

    Segment(const QString& title, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    int count() const { return m_count; }
    void setCount(int count);
    bool isOn() const { return m_on; }
    void setOn(bool on);

    // The count as shown ("0" too).
    QString countText() const { return QString::number(m_count); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;
    void updateName();

    QString m_title;
    int m_count = 0;
    bool m_on = false;
};

} // namespace wexa

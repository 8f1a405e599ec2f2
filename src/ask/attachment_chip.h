#pragma once

#include "ui/hover_button.h"

#include <QUrl>

namespace wexa {

// A file waiting to go with the next question: its name and a cross in a
// capsule above the composer. A click takes it off.
class AttachmentChip : public HoverButton {
    Q_OBJECT

public:
    static constexpr int kHeight = 28;
    static constexpr int kMaxTextWidth = 200;

    AttachmentChip(const QUrl& file, QWidget* parent = nullptr);

    QUrl file() const { return m_file; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QUrl m_file;
};

} // namespace wexa

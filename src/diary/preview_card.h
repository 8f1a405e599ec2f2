#pragma once

#include <QWidget>

namespace wexa {

// The booking page's preview: a faint gradient with a gold outline holding
// the meeting's details and its times. Side by side, with a rule between,
// where the details' fixed width and the times fit; otherwise the times go
// below the details, under a rule across, so a narrow window cuts nothing.
class PreviewCard : public QWidget {
public:
    static constexpr int kDetailsWidth = 320;

    explicit PreviewCard(QWidget* parent = nullptr);

    // The two columns, children of the card.
    void setColumns(QWidget* details, QWidget* times);

    bool isStacked() const { return isStackedAt(width()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool isStackedAt(int width) const;
    void place();

    QWidget* m_details = nullptr;
    QWidget* m_times = nullptr;
};

} // namespace wexa

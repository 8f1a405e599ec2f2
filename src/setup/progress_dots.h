#pragma once

#include <QWidget>

namespace wexa {

// Three small circles over the first-run pages: gold up to the page shown.
class ProgressDots : public QWidget {
    Q_OBJECT

public:
    explicit ProgressDots(QWidget* parent = nullptr);

    void setStep(int step);
    int step() const { return m_step; }
    QSize sizeHint() const override { return { 3 * 6 + 2 * 7, 6 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_step = 0;
};

} // namespace wexa

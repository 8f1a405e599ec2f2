#pragma once

#include <QLabel>

namespace wexa {

// A one-line label that shows as much of its text as its width holds, cut in
// the middle (so the start and the end stay visible); the whole text is its
// tool tip and accessible name.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_full; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString m_full;
};

} // namespace wexa

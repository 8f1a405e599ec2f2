#pragma once

#include <QWidget>

namespace wexa {

// A short message over the top of a section: dark text on a gold capsule.
class FlashCapsule : public QWidget {
    Q_OBJECT

public:
    explicit FlashCapsule(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

} // namespace wexa

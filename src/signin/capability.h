#pragma once

#include <QWidget>

namespace wexa {

// One line of what the assistant does: a small gold dot and the text, which
// wraps onto as many lines as it needs.
class Capability : public QWidget {
    Q_OBJECT

public:
    explicit Capability(const QString& text, QWidget* parent = nullptr);

    // Wide enough for the whole text on one line.
    QSize sizeHint() const override;

private:
    QString m_text;
};

} // namespace wexa

#pragma once

#include <QWidget>

class QLabel;

namespace wexa {

class GhostButton;

// What a section shows in place of its content when its first load failed:
// the failure's text and "Try again".
class LoadFailure : public QWidget {
    Q_OBJECT

public:
    explicit LoadFailure(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    GhostButton* retryButton() const { return m_retry; }

Q_SIGNALS:
    void retry();

private:
    QLabel* m_text;
    GhostButton* m_retry;
};

} // namespace wexa

#pragma once

#include <QWidget>

namespace wexa {

class SelectableText;

// The reader's answer box: the assistant's mark and the outcome of the last
// action, on a faint gold ground.
class AnswerBox : public QWidget {
    Q_OBJECT

public:
    explicit AnswerBox(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_mark;
    SelectableText* m_text = nullptr;
};

} // namespace wexa

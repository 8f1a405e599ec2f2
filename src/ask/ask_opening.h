#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;

namespace wexa {

class FlowChips;

// What the Ask section shows before the first question: the greeting in the
// title face and the suggestion chips, centred in at least 460 pixels of
// height. A chip's text is asked as it is.
class AskOpening : public QWidget {
    Q_OBJECT

public:
    static const QString kGreeting;
    static const QStringList& suggestions();

    explicit AskOpening(QWidget* parent = nullptr);

    QLabel* greeting() const { return m_greeting; }
    FlowChips* chips() const { return m_chips; }

Q_SIGNALS:
    void suggestionChosen(const QString& text);

private:
    QLabel* m_greeting;
    FlowChips* m_chips;
};

} // namespace wexa

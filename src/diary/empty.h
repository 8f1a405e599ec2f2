#pragma once

#include <QWidget>

class QLabel;

namespace wexa {

// The diary's notice for a day without events: "Nothing in the diary for
// today" (or the weekday) and a nudge to ask Wexa.
class Empty : public QWidget {
    Q_OBJECT

public:
    explicit Empty(const QString& day, QWidget* parent = nullptr);

    void setDay(const QString& day);
    QString headline() const;

private:
    QLabel* m_headline;
};

} // namespace wexa

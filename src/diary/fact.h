#pragma once

#include <QWidget>

class QLabel;

namespace wexa {

// One fact of the booking preview ("LENGTH  30 minutes") under a thin rule.
class Fact : public QWidget {
    Q_OBJECT

public:
    Fact(const QString& key, const QString& value, QWidget* parent = nullptr);

    QString key() const;
    QString value() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_key;
    QLabel* m_value;
};

} // namespace wexa

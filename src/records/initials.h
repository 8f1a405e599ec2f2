#pragma once

#include <QWidget>

namespace wexa {

// The round badge with a person's initials: gold letters on a faint gold
// circle, 26 pixels across at scale 1.
class Initials : public QWidget {
    Q_OBJECT

public:
    explicit Initials(const QString& name, qreal scale = 1, QWidget* parent = nullptr);

    QString letters() const { return m_letters; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_letters;
    qreal m_scale;
};

} // namespace wexa

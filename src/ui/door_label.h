#pragma once

#include <QWidget>

class QLabel;

namespace wexa {

// The label of a door that shows a mark before its text: a centred row of
// the mark and the text in one font and colour.
class DoorLabel : public QWidget {
    Q_OBJECT

public:
    DoorLabel(QWidget* mark, const QString& text, const QFont& font, const QColor& color, int spacing,
        QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

private:
    QLabel* m_text;
};

} // namespace wexa

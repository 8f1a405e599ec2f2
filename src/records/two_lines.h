#pragma once

#include <QFont>
#include <QString>

class QPainter;
class QRect;

namespace wexa {

// A row's text: a name in ivory over, when there is one, a quieter line in
// the secondary colour, centred together in the height of a box and cut with
// "…" to its width.
struct TwoLines {
    QString first;
    QFont firstFont;
    QString second; // none when empty
    QFont secondFont;

    int height() const;
    void paint(QPainter& painter, const QRect& box) const;
};

} // namespace wexa

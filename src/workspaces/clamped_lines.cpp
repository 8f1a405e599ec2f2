/*
 * Lays text out with QTextLayout and returns its lines, with whatever is left over elided into the
 * last one allowed.
 */
#include "workspaces/clamped_lines.h"

#include <QFontMetrics>
#include <QTextLayout>

namespace wexa {

QStringList clampedLines(const QString& text, const QFont& font, int width, int most)
{
    QStringList lines;
    if (text.isEmpty() || width <= 0 || most <= 0)
        return lines;
    QString flat = text;
    flat.replace(u'\n', u' ');
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With most at 3, two lines are taken as laid out and the third gets all the remaining
        // text, so dots appear only if that is wider than width.
        if (lines.size() == most - 1) {
            const QString rest = flat.mid(line.textStart());
            lines.append(QFontMetrics(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(flat.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

} // namespace wexa

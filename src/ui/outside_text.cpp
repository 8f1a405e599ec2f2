/*
 * Rewrites text for widgets that would interpret parts of it: HTML escaping for tool tips, doubled
 * "&" for buttons.
 */
#include "ui/outside_text.h"

#include <QWidget>

namespace wexa::OutsideText {

QString toolTip(const QString& text)
{
    // No text gives no tool tip, not an empty paragraph.
    if (text.isEmpty())
        return {};
    return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(text.toHtmlEscaped());
}

void setToolTip(QWidget* widget, const QString& text)
{
    widget->setToolTip(toolTip(text));
    widget->setAccessibleDescription(text);
}

QString forButton(const QString& text)
{
    QString doubled = text;
    // "R&D" becomes "R&&D", which asWritten() turns back.
    return doubled.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString asWritten(const QString& buttonText)
{
    QString written = buttonText;
    return written.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

} // namespace wexa::OutsideText

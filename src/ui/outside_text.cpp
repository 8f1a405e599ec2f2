#include "ui/outside_text.h"

namespace wexa::OutsideText {

QString toolTip(const QString& text)
{
    if (text.isEmpty())
        return {};
    return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(text.toHtmlEscaped());
}

QString forButton(const QString& text)
{
    QString doubled = text;
    return doubled.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString asWritten(const QString& buttonText)
{
    QString written = buttonText;
    return written.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

} // namespace wexa::OutsideText

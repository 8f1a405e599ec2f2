/*
 * Doubles each marker: "a[*]b" becomes "a[*][*]b".
 */
#include "ui/outside_window_title.h"

namespace wexa {

QString outsideWindowTitle(const QString& text)
{
    QString title = text;
    return title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}

} // namespace wexa

#include "core/log_text.h"

namespace wexa {

namespace {

bool escapedCharacter(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x061c || c == 0x200e || c == 0x200f || c == 0x2028
        || c == 0x2029 || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString LogText::escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : QStringView(text).toUcs4()) {
        if (c == u'\\')
            out.append(QLatin1String("\\\\"));
        else if (c == u'\n')
            out.append(QLatin1String("\\n"));
        else if (c == u'\r')
            out.append(QLatin1String("\\r"));
        else if (c == u'\t')
            out.append(QLatin1String("\\t"));
        else if (escapedCharacter(c))
            out.append(QStringLiteral("\\u%1").arg(quint32(c), 4, 16, QLatin1Char('0')));
        else
            out.append(QStringView(QChar::fromUcs4(c)));
    }
    return out;
}

} // namespace wexa

#include "core/log_text.h"

namespace wexa {

namespace {

// Line breaks, controls, and format characters (invisible: bidi controls,
// zero-width spaces and joiners, the byte order mark, a soft hyphen, tag
// characters), any of which can make two different lines look alike.
bool escapedCharacter(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029
        || QChar::category(c) == QChar::Other_Format;
}

void appendEscape(QString& out, char32_t c)
{
    if (c > 0xffff)
        out.append(QStringLiteral("\\U%1").arg(quint32(c), 8, 16, QLatin1Char('0')));
    else
        out.append(QStringLiteral("\\u%1").arg(quint32(c), 4, 16, QLatin1Char('0')));
}

} // namespace

QString LogText::escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        char32_t c = unit.unicode();
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(unit, text.at(i + 1));
            ++i;
        }
        if (c == u'\\')
            out.append(QLatin1String("\\\\"));
        else if (c == u'\n')
            out.append(QLatin1String("\\n"));
        else if (c == u'\r')
            out.append(QLatin1String("\\r"));
        else if (c == u'\t')
            out.append(QLatin1String("\\t"));
        else if (QChar::isSurrogate(c) || escapedCharacter(c))
            // A lone surrogate as its own unit: decoding would make every one
            // of them (and U+FFFD) the same replacement character.
            appendEscape(out, c);
        else
            out.append(QStringView(QChar::fromUcs4(c)));
    }
    return out;
}

} // namespace wexa

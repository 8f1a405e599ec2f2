#include "core/safe_file_name.h"

#include <QList>

namespace wexa {

namespace {

bool dropped(char32_t c)
{
    // C0, DEL and C1 controls.
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
        return true;
    switch (c) {
    case 0x061c: // Arabic letter mark
    case 0x200e: // left-to-right mark
    case 0x200f: // right-to-left mark
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        break;
    }
    // Embeddings and overrides, then isolates.
    return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

qsizetype utf8Size(QStringView text) { return text.toUtf8().size(); }

// The longest start of text that takes at most bytes of UTF-8, cut between
// code points.
QString cut(const QString& text, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype end = 0;
    for (const char32_t c : QStringView(text).toUcs4()) {
        const qsizetype size = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (used + size > bytes)
            break;
        used += size;
        end += c >= 0x10000 ? 2 : 1;
    }
    return text.first(end);
}

} // namespace

QString SafeFileName::cleaned(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (const char32_t c : QStringView(text).toUcs4()) {
        if (!dropped(c))
            clean.append(QChar::fromUcs4(c));
    }
    return clean;
}

QString SafeFileName::fitted(const QString& stem, const QString& ending)
{
    QString clean = cleaned(stem);
    clean.replace(QLatin1Char('/'), QLatin1Char('_'));
    return cut(clean, kMaxBytes - utf8Size(ending)) + ending;
}

QString SafeFileName::of(const QString& name, const QString& fallback)
{
    const QString clean = cleaned(name);
    const QString base = clean.sliced(clean.lastIndexOf(QLatin1Char('/')) + 1);
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        return fallback;
    return utf8Size(base) <= kMaxBytes ? base : marked(base, QString());
}

QString SafeFileName::marked(const QString& name, const QString& mark)
{
    // The extension is kept when it leaves room for a name in front of it;
    // a name that is all "extension" is cut as one.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString ending = dot > 0 ? name.sliced(dot) : QString();
    if (utf8Size(ending) > kMaxBytes / 2)
        ending.clear();
    const QString stem = name.first(name.size() - ending.size());
    return cut(stem, kMaxBytes - utf8Size(mark) - utf8Size(ending)) + mark + ending;
}

} // namespace wexa

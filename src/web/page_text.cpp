#include "web/page_text.h"

#include <QTextBoundaryFinder>

#include <array>

namespace wexa {

bool PageText::looksLikeHumanCheck(const QString& text)
{
    static const std::array phrases { QStringLiteral("i'm not a robot"),
        QStringLiteral("verify you are human"), QStringLiteral("complete the security check"),
        QStringLiteral("unusual traffic") };
    const QString lower = text.toLower();
    for (const QString& phrase : phrases) {
        if (lower.contains(phrase))
            return true;
    }
    return false;
}

QString PageText::shortened(const QString& text)
{
    if (text.size() <= kLimit)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype characters = 0;
    while (finder.toNextBoundary() != -1) {
        if (++characters == kLimit)
            return text.left(finder.position());
    }
    return text;
}

} // namespace wexa

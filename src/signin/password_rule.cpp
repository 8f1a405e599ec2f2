#include "signin/password_rule.h"

#include <QTextBoundaryFinder>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>

namespace wexa {

namespace {

QStringList graphemes(const QString& text)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        result.append(text.mid(start, end - start));
        start = end;
    }
    return result;
}

bool anyGrapheme(const QString& password, const std::function<bool(const QString&)>& test)
{
    const QStringList characters = graphemes(password);
    return std::any_of(characters.begin(), characters.end(), test);
}

// The character as one code point, when it is exactly one.
std::optional<char32_t> singleScalar(const QString& character)
{
    const QList<uint> scalars = character.toUcs4();
    if (scalars.size() != 1)
        return std::nullopt;
    return char32_t(scalars.first());
}

QString mapped(const QString& text, bool upper)
{
    const auto* source = reinterpret_cast<const UChar*>(text.utf16());
    UErrorCode status = U_ZERO_ERROR;
    QString result(text.size() * 3 + 4, Qt::Uninitialized);
    auto* target = reinterpret_cast<UChar*>(result.data());
    const int32_t length = upper
        ? u_strToUpper(target, int32_t(result.size()), source, int32_t(text.size()), "", &status)
        : u_strToLower(target, int32_t(result.size()), source, int32_t(text.size()), "", &status);
    if (U_FAILURE(status))
        return text;
    result.truncate(length);
    return result;
}

// Upper (or lower) case as a person reads it: a single code point with the
// Unicode property, or a cluster that the mapping to this case leaves alone
// and the mapping to the other case changes.
bool isOfCase(const QString& character, bool upper)
{
    if (const auto scalar = singleScalar(character);
        scalar && u_hasBinaryProperty(UChar32(*scalar), upper ? UCHAR_UPPERCASE : UCHAR_LOWERCASE))
        return true;
    return mapped(character, upper) == character && mapped(character, !upper) != character;
}

// Digits of any script, fractions and Roman numerals count, by the numeric
// type of the cluster's first code point.
bool isNumber(const QString& character)
{
    const QList<uint> scalars = character.toUcs4();
    return !scalars.isEmpty()
        && u_getIntPropertyValue(UChar32(scalars.first()), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isSymbol(const QString& character)
{
    static const QString symbols = QStringLiteral("^$*.[]{}()?\"!@#%&/\\,><':;|_~`-");
    return character.size() == 1 && symbols.contains(character.front());
}

} // namespace

const QList<PasswordRule>& PasswordRule::all()
{
    static const QList<PasswordRule> rules {
        { QStringLiteral("At least 8 characters"),
            [](const QString& password) { return graphemes(password).size() > 7; } },
        { QStringLiteral("An uppercase letter"),
            [](const QString& password) {
                return anyGrapheme(password, [](const QString& c) { return isOfCase(c, true); });
            } },
        { QStringLiteral("A lowercase letter"),
            [](const QString& password) {
                return anyGrapheme(password, [](const QString& c) { return isOfCase(c, false); });
            } },
        { QStringLiteral("A number"),
            [](const QString& password) { return anyGrapheme(password, isNumber); } },
        { QStringLiteral("A symbol"),
            [](const QString& password) { return anyGrapheme(password, isSymbol); } },
    };
    return rules;
}

bool PasswordRule::allMet(const QString& password)
{
    const QList<PasswordRule>& rules = all();
    return std::all_of(
        rules.begin(), rules.end(), [&](const PasswordRule& rule) { return rule.test(password); });
}

} // namespace wexa

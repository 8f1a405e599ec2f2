/*
 * Turns typed or received text into values the views can use, or into nothing. The functions
 * change none of their arguments and keep no state; adding an entry or opening an address is left
 * to the caller.
 */
#include "setup/setup_rules.h"

#include "core/spaces_and_tabs.h"
#include "core/web_address.h"

#include <unicode/uchar.h>

namespace wexa::SetupRules {

namespace {

// ICU's Alphabetic property is wider than the letter categories and takes in many vowel signs; the
// number categories add characters such as "½".
bool isLetterOrNumber(char32_t code)
{
    if (u_hasBinaryProperty(UChar32(code), UCHAR_ALPHABETIC))
        return true;
    const int category = u_charType(UChar32(code));
    return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
}

} // namespace

QString filterLocalPart(const QString& typed)
{
    QString kept;
    // Going by code points keeps a character made of two surrogates whole. "Sales Team_7" becomes
    // "salesteam7".
    for (const char32_t code : typed.toLower().toUcs4()) {
        if (code == U'.' || code == U'-' || isLetterOrNumber(code))
            kept.append(QString::fromUcs4(&code, 1));
    }
    return kept;
}

std::optional<QString> senderToAdd(const QStringList& values, const QString& draft)
{
    // Lower-casing comes before the lookup, so "Billing " adds nothing when "billing" is listed.
    const QString entry = trimSpacesAndTabs(draft).toLower();
    if (entry.isEmpty() || values.contains(entry))
        return std::nullopt;
    return entry;
}

std::optional<WexaSettings::ContextPair> contextPairToAdd(const QString& label, const QString& value)
{
    const QString trimmed = trimSpacesAndTabs(label);
    if (trimmed.isEmpty() || trimSpacesAndTabs(value).isEmpty())
        return std::nullopt;
    return WexaSettings::ContextPair { trimmed, value };
}

std::optional<QUrl> openableAddress(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    return webAddress(*text);
}

} // namespace wexa::SetupRules

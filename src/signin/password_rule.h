#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace wexa {

// One rule a new account's password must meet, with the label the checklist
// shows for it. Characters are what a person sees: extended grapheme clusters.
struct PasswordRule {
    QString label;
    std::function<bool(const QString&)> test; // safe on any thread

    // The five rules, in the order the checklist shows them.
    static const QList<PasswordRule>& all();
    // Whether the password meets every rule; stops at the first it fails.
    static bool allMet(const QString& password);
};

} // namespace wexa

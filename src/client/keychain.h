#pragma once

#include <QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace wexa {

// Small secret items of one service name (the session's refresh token and
// email, the machine agent's credentials), each addressed by an account name
// and holding UTF-8 text. The store's failures are never reported: a lookup
// that fails reads as an absent item, and a failed write leaves whatever the
// store then holds.
//
// Coroutines take their arguments by value: references would dangle across a
// suspension.
class Keychain {
public:
    virtual ~Keychain() = default;

    Keychain(const Keychain&) = delete;
    Keychain& operator=(const Keychain&) = delete;

    // The item's text; absent when there is no such item, when the lookup
    // fails for any reason, or when the stored bytes are not valid UTF-8.
    virtual QCoro::Task<std::optional<QString>> string(QString account) = 0;

    // Deletes the item, then, when a value is given, writes a new one with
    // the value's UTF-8 bytes. Deleting first makes a write replace the old
    // item rather than add a second one. Errors are swallowed.
    virtual QCoro::Task<> set(std::optional<QString> value, QString account) = 0;

protected:
    Keychain() = default;

    // The text the bytes spell in UTF-8, or absent when they are not valid
    // UTF-8 (a stray or truncated sequence, an overlong form, a surrogate).
    // A leading byte-order mark is kept as part of the text.
    static std::optional<QString> decodeText(const QByteArray& bytes);
};

} // namespace wexa

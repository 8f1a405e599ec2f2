/*
 * Keeps items as bytes in a map, encoding on write and decoding on read, so invalid UTF-8 reads as
 * absent.
 */
#include "client/memory_keychain.h"

namespace wexa {

QCoro::Task<std::optional<QString>> MemoryKeychain::string(QString account)
{
    // Logged before the lookup, so misses count too.
    m_reads.append(account);
    const auto item = m_items.constFind(account);
    if (item == m_items.cend())
        co_return std::nullopt;
    co_return decodeText(*item);
}

QCoro::Task<> MemoryKeychain::set(std::optional<QString> value, QString account)
{
    m_items.remove(account);
    if (value)
        m_items.insert(account, value->toUtf8());
    co_return;
}

} // namespace wexa

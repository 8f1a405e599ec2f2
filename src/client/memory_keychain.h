#pragma once

#include "client/keychain.h"

#include <QtCore/QMap>
#include <QtCore/QStringList>

namespace wexa {

// A keychain held in memory, for tests of the code that uses one. Its items
// are raw bytes, so a test can plant bytes that are not valid UTF-8, and it
// logs every read so a test can tell whether the keychain was consulted.
// Its operations complete without suspending.
class MemoryKeychain final : public Keychain {
public:
    QCoro::Task<std::optional<QString>> string(QString account) override;
    QCoro::Task<> set(std::optional<QString> value, QString account) override;

    bool contains(const QString& account) const { return m_items.contains(account); }
    // The item's bytes; empty when there is no such item.
    QByteArray raw(const QString& account) const { return m_items.value(account); }
    void setRaw(const QString& account, QByteArray bytes) { m_items.insert(account, std::move(bytes)); }
    void remove(const QString& account) { m_items.remove(account); }

    // The accounts string() was asked for, oldest first.
    const QStringList& reads() const { return m_reads; }
    int readCount(const QString& account) const { return int(m_reads.count(account)); }
    void clearReads() { m_reads.clear(); }

private:
    QMap<QString, QByteArray> m_items;
    QStringList m_reads;
};

} // namespace wexa

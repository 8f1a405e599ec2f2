#pragma once

#include "client/json_decode.h"
#include "client/off_thread_pool.h"

namespace wexa {

// A list read forgivingly: elements that do not decode are skipped, the others
// keep their order. Reading fails only when the value is not an array, or
// when the application closes down meanwhile (a long list read off the
// interface thread stops then; nobody takes it).
template <typename T> struct Lossy {
    QList<T> values;

    static std::optional<Lossy> fromJson(const QJsonValue& json)
    {
        if (!json.isArray())
            return std::nullopt;
        Lossy lossy;
        const QJsonArray array = json.toArray();
        for (const QJsonValue& element : array) {
            if (OffThreadPool::stopping())
                return std::nullopt;
            if (std::optional<T> decoded = JsonDecode<T>::read(element))
                lossy.values.append(std::move(*decoded));
        }
        return lossy;
    }

    friend bool operator==(const Lossy&, const Lossy&) = default;
};

} // namespace wexa

#pragma once

#include <QNetworkAccessManager>

#include <functional>

namespace wexa {

// Where an object's requests find their network manager: one it is given, or
// one its owner makes on first use, so that holding a flow costs nothing
// until a request goes out.
class NetworkSource {
public:
    // The given manager, which must outlive the source.
    NetworkSource(
        QNetworkAccessManager& network) // NOLINT(google-explicit-constructor): a manager is a source
        : m_get([&network]() -> QNetworkAccessManager& { return network; })
    {
    }

    explicit NetworkSource(std::function<QNetworkAccessManager&()> get)
        : m_get(std::move(get))
    {
    }

    QNetworkAccessManager& get() const { return m_get(); }

private:
    std::function<QNetworkAccessManager&()> m_get;
};

} // namespace wexa

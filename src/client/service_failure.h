#pragma once

#include <QString>

namespace wexa {

// Why a request to the service failed, with the sentence a view shows for it.
class ServiceFailure {
public:
    enum class Kind {
        Server, // the service refused: its message, word for word
        SignedOut, // no identity token, or the service said 401/403
        Offline, // no reply from the service or the identity service
        System, // the platform's own error, such as a connection lost mid-reply
    };

    static ServiceFailure server(QString message) { return ServiceFailure(Kind::Server, std::move(message)); }
    static ServiceFailure signedOut() { return ServiceFailure(Kind::SignedOut, {}); }
    static ServiceFailure offline() { return ServiceFailure(Kind::Offline, {}); }
    static ServiceFailure system(QString message) { return ServiceFailure(Kind::System, std::move(message)); }

    Kind kind() const { return m_kind; }
    // The text shown to the user.
    QString text() const;

    bool operator==(const ServiceFailure&) const = default;

private:
    ServiceFailure(Kind kind, QString message)
        : m_kind(kind)
        , m_message(std::move(message))
    {
    }

    Kind m_kind;
    QString m_message;
};

} // namespace wexa

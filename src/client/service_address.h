#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace wexa {

// Base addresses of the services the client talks to, and the request
// addresses made from them.
class ServiceAddress {
public:
    // base + path, where path ("/v1/token") is added after any path the base
    // already carries ("http://host/prefix" gives "http://host/prefix/v1/token");
    // its slashes separate segments, escapes already in it are kept, and
    // characters a URL path cannot carry are percent-encoded.
    static QUrl join(const QUrl& base, const QString& path);

    // The base address given by an environment variable, when it is set and
    // forms an absolute http(s) address. Plain http is only accepted for a
    // loopback host, so credentials never travel in clear; any other value is
    // ignored with one log line.
    static std::optional<QUrl> fromEnvironment(const char* variable);

    // A text setting: the environment variable when it is set (even empty),
    // otherwise the value built in.
    static QString setting(const char* variable, const char* builtIn);

    // Whether the address is a web address (see isWebAddress) that is https,
    // or http to a loopback host.
    static bool isSafeBase(const QUrl& address);
};

} // namespace wexa

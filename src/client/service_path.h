#pragma once

#include <QString>

#include <optional>

namespace wexa {

// The path of a request below the service's address: fixed text, or fixed
// text around one id that goes in as a single path segment. An id that can
// be no segment (see pathSegment) leaves the path unusable, and the
// transport sends nothing to it.
class ServicePath {
public:
    // A fixed path such as "/api/lists". Implicit: most paths are just that.
    ServicePath(QString fixed);
    // fixed + "/" + the id's segment + rest: ("/api/workspaces", id, "/message").
    ServicePath(const QString& fixed, const QString& id, const QString& rest = {});

    bool usable() const { return m_text.has_value(); }
    // The path, for a usable one.
    const QString& text() const { return *m_text; }

private:
    std::optional<QString> m_text;
};

} // namespace wexa

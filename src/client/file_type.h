#pragma once

#include <QByteArray>
#include <QString>

namespace wexa {

// The MIME type a file goes to the service with.
class FileType {
public:
    // The type registered for the name's extension; a name without one (the
    // type database would otherwise guess from whole names such as "README"),
    // or an extension nobody registered, is "application/octet-stream".
    static QByteArray forName(const QString& name);
};

} // namespace wexa

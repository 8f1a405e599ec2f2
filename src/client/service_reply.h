#pragma once

#include <QByteArray>

namespace wexa {

// A successful reply of the service, for the operation to read.
struct ServiceReply {
    int status = 0;
    QByteArray contentType; // empty when the reply named none
    QByteArray body;
};

} // namespace wexa

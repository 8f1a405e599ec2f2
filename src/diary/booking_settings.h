#pragma once

#include "client/booking_config.h"

#include <QObject>

#include <optional>

namespace wexa {

// The booking settings the section holds and its two setup cards edit: none
// until they have loaded. Every set, even of an equal value, tells the
// cards to show the settings afresh.
class BookingSettings : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const std::optional<BookingConfig>& value() const { return m_value; }
    void set(std::optional<BookingConfig> value);
    // Writes the saved handle; nothing while there are no settings.
    void setSlug(const QString& slug);

Q_SIGNALS:
    void changed();

private:
    std::optional<BookingConfig> m_value;
};

} // namespace wexa

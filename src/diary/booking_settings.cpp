/*
 * Stores the settings and emits changed() after each write, so listeners that read value() find
 * the new one.
 */
#include "diary/booking_settings.h"

namespace wexa {

void BookingSettings::set(std::optional<BookingConfig> value)
{
    m_value = std::move(value);
    Q_EMIT changed();
}

void BookingSettings::setSlug(const QString& slug)
{
    if (!m_value)
        return;
    m_value->slug = slug;
    Q_EMIT changed();
}

} // namespace wexa

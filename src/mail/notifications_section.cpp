/*
 * Takes what NotificationsView needs, session, bindings, opener and clock, out of the section
 * context.
 */
#include "mail/notifications_section.h"

#include "mail/notifications_view.h"
#include "ui/section_context.h"

namespace wexa {

QWidget* makeNotificationsSection(const SectionContext& context)
{
    return new NotificationsView(context.session, context.bindings, context.opener, context.clock);
}

} // namespace wexa

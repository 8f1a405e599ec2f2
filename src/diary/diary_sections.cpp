/*
 * Makes each section's widget from the context's session, bindings, opener and clock; no parent is
 * passed, so the caller has to take ownership.
 */
#include "diary/diary_sections.h"

#include "diary/booking_view.h"
#include "diary/diary_view.h"
#include "ui/section_context.h"

namespace wexa {

QWidget* makeDiarySection(const SectionContext& context)
{
    return new DiaryView(context.session, context.bindings, context.opener, context.clock);
}

QWidget* makeBookingSection(const SectionContext& context)
{
    return new BookingView(context.session, context.bindings, context.opener, context.clock);
}

} // namespace wexa

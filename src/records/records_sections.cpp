/*
 * Builds each section's view from what its context holds and passes no parent, so the caller has
 * to give the view one or delete it.
 */
#include "records/records_sections.h"

#include "records/contacts_view.h"
#include "records/filing_view.h"
#include "records/lists_view.h"
#include "ui/section_context.h"

namespace wexa {

QWidget* makeListsSection(const SectionContext& context)
{
    // The view keeps references to the session and bindings, so both must outlive it.
    return new ListsView(context.session, context.bindings, context.clock);
}

QWidget* makeFilingSection(const SectionContext& context)
{
    return new FilingView(context.session, context.bindings, context.opener, context.clock);
}

QWidget* makeContactsSection(const SectionContext& context)
{
    return new ContactsView(context.session, context.bindings, context.opener);
}

} // namespace wexa

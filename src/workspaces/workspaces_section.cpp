/*
 * Builds the section's view; its document factory holds the opener's address, so the opener, but
 * not the context, must outlive it.
 */
#include "workspaces/workspaces_section.h"

#include "platform/document_view.h"
#include "ui/section_context.h"
#include "workspaces/workspaces_view.h"

namespace wexa {

QWidget* makeWorkspacesSection(const SectionContext& context)
{
    UrlOpener* opener = &context.opener;
    return new WorkspacesView(context.session, context.bindings, context.opener,
        [opener](QWidget* parent) { return DocumentView::create(*opener, parent); });
}

} // namespace wexa

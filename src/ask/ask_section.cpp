/*
 * Builds the Ask view and its dock from the main window's SectionContext, handing on the services
 * they need.
 */
#include "ask/ask_section.h"

#include "ask/ask_view.h"
#include "ask/wexa_dock.h"
#include "ui/main_window_bindings.h"
#include "ui/section_context.h"

namespace wexa {

QWidget* makeAskSection(const SectionContext& context)
{
    // The view keeps references to both, so the context's clock and chooser must outlive it.
    AskView::Options options;
    options.clock = &context.clock;
    options.chooser = &context.chooser;
    return new AskView(context.session, context.opener, std::move(options));
}

QWidget* makeAskDock(const SectionContext& context, QWidget* parent)
{
    auto* dock = new WexaDock(context.session, context.opener, context.bindings.viewing(), parent);
    dock->follow(context.bindings);
    return dock;
}

} // namespace wexa

#include "setup/settings_section.h"

#include "platform/web_components.h"
#include "setup/settings_view.h"

namespace wexa {

QWidget* makeSettingsSection(const SectionContext& context)
{
    // The web engine loads only when the signature's editor is first shown.
    return new SettingsView(
        context, [](std::function<void(const QString&)> edited, QWidget* parent) -> SignatureEditor* {
            WebComponents* web = WebComponents::load();
            return web ? web->createSignatureEditor(std::move(edited), parent) : nullptr;
        });
}

} // namespace wexa

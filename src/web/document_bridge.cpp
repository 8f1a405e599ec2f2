/*
 * Filters what the document page sends over the web channel: a link goes to the opener only if
 * webAddress accepts it, and a document number is signalled on only if positive.
 */
#include "web/document_bridge.h"

#include "core/web_address.h"
#include "platform/url_opener.h"

namespace wexa {

// The opener is held by reference and not owned, so it must outlive the bridge.
DocumentBridge::DocumentBridge(UrlOpener& opener, QObject* parent)
    : QObject(parent)
    , m_opener(opener)
{
}

void DocumentBridge::post(const QVariant& message)
{
    if (message.typeId() != QMetaType::QVariantMap)
        return;
    // A map without "open" gives an invalid QVariant here, which the type check below drops like
    // any non-text value.
    const QVariant open = message.toMap().value(QStringLiteral("open"));
    if (open.typeId() != QMetaType::QString)
        return;
    if (const std::optional<QUrl> address = webAddress(open.toString()))
        m_opener.openAt(*address, nullptr); // the note goes where the pointer clicked the page
}

void DocumentBridge::drawn(int number)
{
    // Zero and negative numbers end here without a signal: drawn(0) emits nothing, drawn(3) emits
    // documentsDrawn(3).
    if (number > 0)
        Q_EMIT documentsDrawn(number);
}

void DocumentBridge::completed(int number)
{
    if (number > 0)
        Q_EMIT documentsCompleted(number);
}

} // namespace wexa

#include "web/document_bridge.h"

#include "platform/url_opener.h"

#include <QUrl>

namespace wexa {

DocumentBridge::DocumentBridge(UrlOpener& opener, QObject* parent)
    : QObject(parent)
    , m_opener(opener)
{
}

void DocumentBridge::post(const QVariant& message)
{
    if (message.typeId() != QMetaType::QVariantMap)
        return;
    const QVariant open = message.toMap().value(QStringLiteral("open"));
    if (open.typeId() != QMetaType::QString)
        return;
    const QUrl address(open.toString(), QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty())
        return;
    if (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http"))
        return;
    m_opener.open(address);
}

} // namespace wexa

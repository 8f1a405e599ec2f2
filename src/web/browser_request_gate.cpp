/*
 * Blocks requests while the gate is closed, and service worker scripts even when open.
 */
#include "web/browser_request_gate.h"

namespace wexa {

void BrowserRequestGate::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    if (!m_open || info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeServiceWorker)
        info.block(true);
}

} // namespace wexa

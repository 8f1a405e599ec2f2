/*
 * Owns the web sign-in the providers share and draws on secureRandomBytes until another source is
 * set.
 */
#include "signin/provider_flow.h"

#include "platform/secure_random.h"
#include "platform/web_sign_in.h"

namespace wexa {

ProviderFlow::ProviderFlow(std::unique_ptr<WebSignIn> web, NetworkSource network, QObject* parent)
    : QObject(parent)
    , m_web(std::move(web))
    , m_network(std::move(network))
    , m_random(secureRandomBytes)
{
}

// Defined where WebSignIn is complete, since unique_ptr cannot delete a forward-declared class.
ProviderFlow::~ProviderFlow() = default;

void ProviderFlow::setRandomSource(RandomBytes random) { m_random = std::move(random); }

} // namespace wexa

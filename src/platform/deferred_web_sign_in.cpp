/*
 * Makes the sign-in dialog from the web plug-in on the first run and keeps it for later ones.
 */
#include "platform/deferred_web_sign_in.h"

#include "platform/web_components.h"

namespace wexa {

DeferredWebSignIn::DeferredWebSignIn(QString callbackScheme, QString title)
    : m_scheme(std::move(callbackScheme))
    , m_title(std::move(title))
{
}

QCoro::Task<WebSignInEnd> DeferredWebSignIn::run(PageFor pageFor)
{
    // No failed attempt is remembered, so the next run tries the plug-in again.
    if (!m_dialog) {
        if (WebComponents* web = WebComponents::load())
            m_dialog = web->createDialogSignIn(m_scheme, m_title);
    }
    if (!m_dialog)
        co_return WebSignInEnd { std::nullopt, WebSignInEnd::Error::Failed };
    co_return co_await m_dialog->run(std::move(pageFor));
}

} // namespace wexa

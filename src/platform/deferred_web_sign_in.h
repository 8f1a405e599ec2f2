#pragma once

#include "platform/web_sign_in.h"

#include <memory>

namespace wexa {

// The embedded-browser sign-in, made from the web plug-in only when a sign-in
// runs; the page fails to open when the plug-in cannot be loaded.
class DeferredWebSignIn : public WebSignIn {
public:
    DeferredWebSignIn(QString callbackScheme, QString title);

    QCoro::Task<WebSignInEnd> run(PageFor pageFor) override;

private:
    QString m_scheme;
    QString m_title;
    std::unique_ptr<WebSignIn> m_dialog;
};

} // namespace wexa

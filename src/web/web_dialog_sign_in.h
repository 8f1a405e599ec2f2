#pragma once

#include "platform/web_sign_in.h"

namespace wexa {

// A sign-in in an embedded browser window over the application's window. The
// window keeps its own persistent browser profile, so a provider's earlier
// sign-in may be reused, and ends at the first navigation to the callback
// scheme; closing the window is cancelling. The provider's page is given the
// bare scheme ("wexa:") as its return address.
class WebDialogSignIn : public WebSignIn {
public:
    WebDialogSignIn(
        QString callbackScheme, QString title, QString profileName = QStringLiteral("wexa-sign-in"));

    QCoro::Task<WebSignInEnd> run(PageFor pageFor) override;

    // Lets the web engine treat the scheme as a known one; call before the
    // first web view of the process exists (the sign-in also works without).
    static void registerScheme(const QString& scheme);

private:
    QString m_scheme;
    QString m_title;
    QString m_profileName;
};

} // namespace wexa

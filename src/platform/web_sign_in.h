#pragma once

#include <QCoroTask>
#include <QUrl>

#include <functional>
#include <optional>

namespace wexa {

// How a provider's sign-in page ended: the address the provider sent the
// browser back to, an error, or (rarely) neither.
struct WebSignInEnd {
    enum class Error {
        Cancelled, // the person closed the page, or never came back
        Failed, // the page could not be shown at all
    };

    std::optional<QUrl> callback;
    std::optional<Error> error;
};

// A provider's sign-in page shown to the person, ending when the provider sends
// the browser back to this application. One call is one sign-in.
class WebSignIn {
public:
    // Builds the provider's page from the address on which this sign-in
    // catches the way back.
    using PageFor = std::function<QUrl(const QUrl& returnAddress)>;

    virtual ~WebSignIn() = default;
    virtual QCoro::Task<WebSignInEnd> run(PageFor pageFor) = 0;
};

} // namespace wexa

#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace wexa {

// The client's own address scheme: an embedded sign-in page ends at an address
// in it. The web plug-in registers it before the engine starts.
inline const QString kAppCallbackScheme = QStringLiteral("wexa");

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

    // Told when the provider's page could not be opened for the person (no
    // browser), with its address, so that they can open it elsewhere; answers
    // whether the address reached the person. If it did, the sign-in goes on
    // waiting; otherwise it fails.
    using PageNotOpened = std::function<bool(const QUrl& page)>;

    virtual ~WebSignIn() = default;
    virtual QCoro::Task<WebSignInEnd> run(PageFor pageFor) = 0;

    void setPageNotOpened(PageNotOpened notify) { m_pageNotOpened = std::move(notify); }

protected:
    // Whether the address reached the person.
    bool reportPageNotOpened(const QUrl& page) const { return m_pageNotOpened && m_pageNotOpened(page); }

private:
    PageNotOpened m_pageNotOpened;
};

} // namespace wexa

#pragma once

// Stand-ins for the person and the browser in provider sign-in tests.

#include "platform/url_opener.h"
#include "platform/web_sign_in.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrlQuery>

#include <functional>
#include <memory>

namespace wexa::test {

// A browser that needs no screen: it follows redirects and sends the first
// form of each page it gets, as the provider pages' buttons would, until an
// address that stop accepts or a page without a form.
class TestBrowser {
public:
    using Stop = std::function<bool(const QUrl&)>;

    // The address it ended at.
    QCoro::Task<QUrl> visit(QUrl address, Stop stop = {})
    {
        QByteArray formBody;
        bool post = false;
        for (int hop = 0; hop < 10; ++hop) {
            if (stop && stop(address))
                co_return address;
            QNetworkRequest request(address);
            request.setAttribute(
                QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
            if (post)
                request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
            std::unique_ptr<QNetworkReply> reply(
                post ? m_network.post(request, formBody) : m_network.get(request));
            co_await qCoro(reply.get()).waitForFinished(std::chrono::seconds(30));
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QByteArray body = reply->readAll();
            if (status >= 300 && status < 400) {
                address = address.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
                post = false;
                continue;
            }
            const auto form = firstForm(body);
            if (!form)
                co_return address;
            address = address.resolved(QUrl(form->first));
            formBody = form->second;
            post = true;
        }
        co_return address;
    }

private:
    static QString unescaped(QString text)
    {
        return text.replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
    }

    // The first form's action and its hidden fields, form-encoded.
    static std::optional<QPair<QString, QByteArray>> firstForm(const QByteArray& page)
    {
        const QString html = QString::fromUtf8(page);
        static const QRegularExpression formPattern(
            QStringLiteral("<form[^>]*action=\"([^\"]*)\"[^>]*>(.*?)</form>"),
            QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression inputPattern(
            QStringLiteral("<input type=\"hidden\" name=\"([^\"]*)\" value=\"([^\"]*)\">"));
        const QRegularExpressionMatch form = formPattern.match(html);
        if (!form.hasMatch())
            return std::nullopt;
        QByteArray body;
        for (auto inputs = inputPattern.globalMatch(form.captured(2)); inputs.hasNext();) {
            const QRegularExpressionMatch input = inputs.next();
            if (!body.isEmpty())
                body += '&';
            body += QUrl::toPercentEncoding(unescaped(input.captured(1))) + '='
                + QUrl::toPercentEncoding(unescaped(input.captured(2)));
        }
        return QPair { unescaped(form.captured(1)), body };
    }

    QNetworkAccessManager m_network;
};

// The desktop's browser: records every address it is asked to open and, when
// browsing, visits it as a person who agrees to everything would (addresses
// on this computer only: tests reach no other host).
class BrowsingUrlOpener : public UrlOpener {
public:
    explicit BrowsingUrlOpener(bool browsing = true)
        : browsing(browsing)
    {
        UrlOpener::setInstance(this);
    }
    ~BrowsingUrlOpener() override { UrlOpener::setInstance(nullptr); }

    void open(const QUrl& address, Outcome outcome) override
    {
        opened.append(address);
        if (browsing && address.host() == QLatin1String("127.0.0.1")) {
            auto visiting = browse(address);
        }
        if (outcome)
            outcome(accepts);
    }

    QList<QUrl> opened;
    bool accepts = true;
    bool browsing; // visits what it opens

private:
    QCoro::Task<> browse(QUrl address) { co_await m_browser.visit(address); }

    TestBrowser m_browser;
};

// A web sign-in whose end a test decides, from the page it was given.
class ScriptedWebSignIn : public WebSignIn {
public:
    using Ending = std::function<WebSignInEnd(const QUrl& page)>;

    explicit ScriptedWebSignIn(Ending ending)
        : m_ending(std::move(ending))
    {
    }

    QCoro::Task<WebSignInEnd> run(PageFor pageFor) override
    {
        const QUrl page = pageFor(QUrl(QStringLiteral("wexa:")));
        pages->append(page);
        co_return m_ending(page);
    }

    // Shared, so a test keeps reading them after handing the sign-in over.
    std::shared_ptr<QList<QUrl>> pages = std::make_shared<QList<QUrl>>();

private:
    Ending m_ending;
};

// A web sign-in that browses the provider's page like the embedded window,
// ending at the first address in the callback scheme; or, when told to,
// ends as the test says without browsing.
class BrowsingWebSignIn : public WebSignIn {
public:
    QCoro::Task<WebSignInEnd> run(PageFor pageFor) override
    {
        const QUrl page = pageFor(QUrl(QStringLiteral("wexa:")));
        ++*runs;
        if (*scriptedEnd)
            co_return **scriptedEnd;
        const TestBrowser::Stop atCallback
            = [](const QUrl& address) { return address.scheme() == QLatin1String("wexa"); };
        const QUrl end = co_await m_browser.visit(page, atCallback);
        if (end.scheme() != QLatin1String("wexa"))
            co_return WebSignInEnd { std::nullopt, WebSignInEnd::Error::Failed };
        co_return WebSignInEnd { end, std::nullopt };
    }

    std::shared_ptr<int> runs = std::make_shared<int>(0);
    std::shared_ptr<std::optional<WebSignInEnd>> scriptedEnd
        = std::make_shared<std::optional<WebSignInEnd>>();

private:
    TestBrowser m_browser;
};

// The query items of an address, in order.
inline QList<QPair<QString, QString>> queryItems(const QUrl& address)
{
    return QUrlQuery(address).queryItems(QUrl::FullyDecoded);
}

} // namespace wexa::test

#include "web/web_dialog_sign_in.h"

#include "platform/dialog_parent.h"
#include "web/page_console.h"

#include <QApplication>
#include <QCoroSignal>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace wexa {

namespace {

// Nothing is ever loaded from the callback scheme. Having a handler makes the
// engine report a redirect to the scheme as a navigation, which the page
// catches before it would reach here.
class RefusingSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }
};

// One profile per name for the life of the process, stored on disk.
QWebEngineProfile* profileFor(const QString& name, const QString& scheme)
{
    static QHash<QString, QPointer<QWebEngineProfile>> profiles;
    QPointer<QWebEngineProfile>& profile = profiles[name];
    if (!profile) {
        profile = new QWebEngineProfile(name, qApp);
        profile->installUrlSchemeHandler(scheme.toUtf8(), new RefusingSchemeHandler(profile));
    }
    return profile;
}

} // namespace

class CallbackPage : public QWebEnginePage {
    Q_OBJECT

public:
    CallbackPage(QWebEngineProfile* profile, QString scheme, QObject* parent)
        : QWebEnginePage(profile, parent)
        , m_scheme(std::move(scheme))
    {
    }

Q_SIGNALS:
    void callbackReached(const QUrl& address);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (url.scheme().compare(m_scheme, Qt::CaseInsensitive) != 0)
            return true;
        if (isMainFrame)
            Q_EMIT callbackReached(url);
        return false;
    }
    void javaScriptConsoleMessage(
        JavaScriptConsoleMessageLevel, const QString& message, int line, const QString& source) override
    {
        PageConsole::log(message, line, source);
    }

private:
    QString m_scheme;
};

// Carries the end of one sign-in to the waiting call, once.
class SignInOutcome : public QObject {
    Q_OBJECT

public:
    void finish(const WebSignInEnd& end)
    {
        if (m_finished)
            return;
        m_finished = true;
        // From the event loop: the waiting call deletes the window it resumes over.
        QTimer::singleShot(0, this, [this, end] { Q_EMIT ended(end); });
    }

Q_SIGNALS:
    void ended(const WebSignInEnd& end);

private:
    bool m_finished = false;
};

WebDialogSignIn::WebDialogSignIn(QString callbackScheme, QString title, QString profileName)
    : m_scheme(std::move(callbackScheme))
    , m_title(std::move(title))
    , m_profileName(std::move(profileName))
{
}

void WebDialogSignIn::registerScheme(const QString& scheme)
{
    if (QWebEngineUrlScheme::schemeByName(scheme.toUtf8()).name().isEmpty())
        QWebEngineUrlScheme::registerScheme(QWebEngineUrlScheme(scheme.toUtf8()));
}

QCoro::Task<WebSignInEnd> WebDialogSignIn::run(PageFor pageFor)
{
    const QUrl page = pageFor(QUrl(m_scheme + QLatin1Char(':')));
    if (!page.isValid())
        co_return WebSignInEnd { std::nullopt, WebSignInEnd::Error::Failed };

    QPointer outcome(new SignInOutcome);
    QPointer dialog(new QDialog(DialogParent::window()));
    dialog->setObjectName(QStringLiteral("webSignInWindow"));
    dialog->setWindowTitle(m_title);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->resize(520, 680);
    auto* view = new QWebEngineView(dialog);
    auto* callbackPage = new CallbackPage(profileFor(m_profileName, m_scheme), m_scheme, view);
    view->setPage(callbackPage);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);

    QObject::connect(
        callbackPage, &CallbackPage::callbackReached, outcome, [outcome, dialog](const QUrl& url) {
            outcome->finish({ url, std::nullopt });
            if (dialog)
                dialog->close();
        });
    const WebSignInEnd cancelled { std::nullopt, WebSignInEnd::Error::Cancelled };
    QObject::connect(
        dialog, &QDialog::finished, outcome, [outcome, cancelled] { outcome->finish(cancelled); });
    QObject::connect(
        dialog, &QObject::destroyed, outcome, [outcome, cancelled] { outcome->finish(cancelled); });

    view->load(page);
    dialog->open();
    const WebSignInEnd end = co_await qCoro(outcome.data(), &SignInOutcome::ended);
    if (dialog)
        dialog->close();
    if (outcome)
        outcome->deleteLater();
    co_return end;
}

} // namespace wexa

#include "web_dialog_sign_in.moc"

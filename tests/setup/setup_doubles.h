#pragma once

// What the mail set-up's and the settings' tests share: the signed-in
// stand-in with its inbound and settings services, a machine state, a clock
// moved by hand, an opener that records and a signature editor that
// remembers what it was given.

#include "fake_inbound_service.h"
#include "fake_settings_service.h"
#include "platform/signature_editor.h"
#include "platform/url_opener.h"
#include "recording_opener.h"
#include "shell_fixture.h"
#include "signed_in_service.h"
#include "ui/main_window_bindings.h"
#include "ui/section_context.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QWidget>

#include <functional>

namespace wexa::test {

// A signature editor without a web engine: it keeps what it is given and
// lets the test play an edit in the page.
class FakeSignatureEditor : public QWidget, public SignatureEditor {
public:
    FakeSignatureEditor(std::function<void(const QString&)> edited, QWidget* parent)
        : QWidget(parent)
        , m_edited(std::move(edited))
    {
    }
    QWidget* widget() override { return this; }
    void setHtml(const QString& html) override { given.append(html); }
    void setReadOnlyNotice(std::function<void(bool)>) override { }
    void edit(const QString& html) { m_edited(html); }
    QStringList given;

private:
    std::function<void(const QString&)> m_edited;
};

// The stand-in, signed in, with the areas these views use.
struct SetupStandIn {
    SignedInService service;
    fake::FakeInboundService inbound { service.server };
    fake::FakeSettingsService settings { service.server };
    ShellFixture shell { service, true };
    MainWindowBindings bindings;
    RecordingOpener opener;

    SectionContext context()
    {
        return SectionContext { service.session, *shell.machine, bindings, opener, shell.chooser,
            shell.clock };
    }
    ManualClock& clock() { return shell.clock; }

    // The bodies of the requests that reached the service with this method and path.
    QList<QJsonObject> bodies(const QByteArray& method, const QString& path) const
    {
        QList<QJsonObject> found;
        for (const auto& request : service.serviceRequests()) {
            if (request.method == method && request.path == path)
                found.append(request.json());
        }
        return found;
    }
    int count(const QByteArray& method, const QString& path) const
    {
        return int(bodies(method, path).size());
    }
};

// The visible labels' texts under root.
inline QStringList visibleTexts(const QWidget* root)
{
    QStringList texts;
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        if (label->isVisibleTo(root->window()) && !label->text().isEmpty())
            texts.append(label->text());
    }
    for (const QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(root->window()) && !button->text().isEmpty())
            texts.append(button->text());
    }
    return texts;
}

// How the changes (any request but a GET) sent to one path through the
// session ended, in order, as its network manager saw them.
class ChangeEndings : public QObject {
public:
    ChangeEndings(Session& session, const QString& path)
    {
        connect(
            &session.network(), &QNetworkAccessManager::finished, this, [this, path](QNetworkReply* reply) {
                if (reply->url().path() == path && reply->operation() != QNetworkAccessManager::GetOperation)
                    ended.append(reply->error());
            });
    }
    QList<QNetworkReply::NetworkError> ended;
};

// Clicks a painted button where it is.
inline void click(QAbstractButton* button)
{
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

} // namespace wexa::test

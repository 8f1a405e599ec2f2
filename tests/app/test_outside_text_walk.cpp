// The whole main window against a service that writes markup, "&" and bidi
// controls into everything it sends: the computer's name, the account, and
// every section's data. After each section is shown (and its deeper views
// opened), every label, button and tool tip of every window is read: text
// from outside shows as written, never as markup, and makes no shortcut.

#include "shell_fixture.h"

#include "../workspaces/recording_document_view.h"
#include "app/section_table.h"
#include "ask/ask_section.h"
#include "ask/ask_view.h"
#include "ask/composer_edit.h"
#include "ask/conversation.h"
#include "diary/booking_sheet.h"
#include "diary/booking_view.h"
#include "diary/diary_view.h"
#include "hostile_demo.h"
#include "mail/email_reader.h"
#include "mail/notification_card.h"
#include "mail/notifications_view.h"
#include "outside_text_check.h"
#include "platform/signature_editor.h"
#include "records/contacts_view.h"
#include "records/filing_view.h"
#include "records/person_row.h"
#include "setup/settings_view.h"
#include "shell/main_window.h"
#include "ui/gold_link.h"
#include "ui/icon_button.h"
#include "workspaces/room_header.h"
#include "workspaces/workspace_room.h"
#include "workspaces/workspaces_view.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QSettings>
#include <QTest>

using namespace wexa;
using namespace wexa::fake;

namespace {

// Everything the service sends carries this: tags (an image that would read a
// local file, a link to one), an "&" before a letter and an escaped one, bidi
// overrides, and a line of 10,000 characters. It starts with a tag, so that a
// label on the automatic format reads it as rich text.
const QString kPlanted = test::kHostileMark
    + QStringLiteral(
        " R&D &amp; <img src=\"/nonexistent/wexa.png\"><a href=\"file:///etc/hostname\">link</a> "
        "\u202Efdp.exe\u202C ")
    + QStringLiteral("word ").repeated(2000);

// Whether widget shows any of the planted text.
bool showsPlanted(const QWidget* widget)
{
    const auto holds = [](const QString& text) { return text.contains(QStringLiteral("bold")); };
    if (auto* label = qobject_cast<const QLabel*>(widget); label && holds(label->text()))
        return true;
    if (auto* button = qobject_cast<const QAbstractButton*>(widget); button && holds(button->text()))
        return true;
    return holds(widget->toolTip()) || holds(widget->accessibleName());
}

bool anyShowsPlanted(const QWidget* root)
{
    if (showsPlanted(root))
        return true;
    const auto widgets = root->findChildren<QWidget*>();
    return std::any_of(widgets.begin(), widgets.end(), showsPlanted);
}

QString placeOf(const QWidget* widget)
{
    QString where = QString::fromLatin1(widget->metaObject()->className());
    for (QObject* up = widget->parent(); up && where.size() < 160; up = up->parent())
        where += QStringLiteral(" < ") + QString::fromLatin1(up->metaObject()->className());
    return where;
}

// Where under root (root included) planted text shows as markup or makes a
// shortcut. A label holding it must be plain text: a label on the automatic
// format is one rich rendering away from loading a local file, and passes
// only as a rich label that escapes what it quotes. A tool tip (always read
// as rich text when it looks like it) must show the text as written, and
// screen readers must not hear its escaped source. A button must double
// every "&", so that none makes an Alt shortcut or goes missing from the
// name screen readers hear. (Texts may show a part of what was sent, such as
// a sender's name without the address: what they show is checked.)
QStringList faultsUnder(QWidget* root)
{
    const auto planted = [](const QString& text) { return text.contains(QStringLiteral("bold")); };
    QStringList faults;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : std::as_const(widgets)) {
        if (auto* label = qobject_cast<QLabel*>(widget);
            label && planted(label->text()) && label->textFormat() != Qt::PlainText) {
            const bool rich = label->textFormat() == Qt::RichText
                || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            if (!rich || !test::shownText(label->text(), Qt::RichText).contains(test::kHostileMark))
                faults.append(placeOf(widget) + QStringLiteral(": a label shows outside text as markup"));
        }
        if (const QString tip = widget->toolTip(); planted(tip)) {
            if (Qt::mightBeRichText(tip) && !test::shownText(tip, Qt::AutoText).contains(test::kHostileMark))
                faults.append(placeOf(widget) + QStringLiteral(": a tool tip shows outside text as markup"));
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            const QString description = accessible ? accessible->text(QAccessible::Description) : QString();
            if (description.contains(QStringLiteral("&lt;")))
                faults.append(placeOf(widget) + QStringLiteral(": screen readers hear a tool tip's markup"));
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && planted(button->text())) {
            if (!QKeySequence::mnemonic(button->text()).isEmpty())
                faults.append(
                    placeOf(widget) + QStringLiteral(": a button makes a shortcut of outside text"));
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
            const QString name = accessible ? accessible->text(QAccessible::Name) : QString();
            if (planted(name) && !name.contains(QStringLiteral("R&D")))
                faults.append(
                    placeOf(widget) + QStringLiteral(": a button's accessible name loses its \"&\""));
        }
    }
    return faults;
}

// The signature's editor without its page.
class QuietSignatureEditor : public QWidget, public SignatureEditor {
public:
    using QWidget::QWidget;
    QWidget* widget() override { return this; }
    void setHtml(const QString&) override { }
    void setReadOnlyNotice(std::function<void(bool)>) override { }
};

} // namespace

class TestOutsideTextWalk : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;
    std::unique_ptr<HostileDemo> m_demo;
    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<MainWindow> m_window;
    QMap<QString, QString> m_faults; // the step that found each

    // The real sections, but for the web pages (the workspaces' document and
    // the signature's editor), which show no labels and render nothing here.
    static QWidget* makeSection(Surface surface, SectionContext context)
    {
        if (surface == Surface::settings) {
            return new SettingsView(
                context, [](std::function<void(const QString&)>, QWidget* parent) -> SignatureEditor* {
                    return new QuietSignatureEditor(parent);
                });
        }
        if (surface != Surface::workspaces)
            return SectionTable::make(surface, context);
        return new WorkspacesView(
            context.session, context.bindings, context.opener, [](QWidget* parent) -> DocumentView* {
                auto* view = new test::RecordingDocumentView(parent);
                view->setInstant(true);
                return view;
            });
    }

    // Reads every window as it is now, after what was asked for came.
    void walk(const QString& step)
    {
        QTest::qWait(100);
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // Each fault is told once, with the step that found it first.
            for (const QString& fault : faultsUnder(window)) {
                if (!m_faults.contains(fault))
                    m_faults.insert(fault, step);
            }
        }
    }

    template <typename View> View* show(Surface surface)
    {
        m_window->setSurface(surface);
        auto* view = qobject_cast<View*>(m_window->sectionView(surface));
        // Each section shows what the service sent before it is read.
        if (!view || !QTest::qWaitFor([view] { return anyShowsPlanted(view); }, 20000))
            m_faults.insert(
                rawValue(surface) + QStringLiteral(" shows none of the service's data"), rawValue(surface));
        walk(rawValue(surface));
        return view;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("WexaTest"));
        m_service = std::make_unique<test::SignedInService>();
        m_demo = std::make_unique<HostileDemo>(m_service->server, kPlanted);

        // The account as the keychain gives it back, and a computer paired
        // under a name the user typed on the web.
        m_service->keychain.setRaw(Session::kEmailAccount, kPlanted.toUtf8());
        QCoro::waitFor(m_service->session.restore());
        QSettings().clear();
        m_fixture = std::make_unique<test::ShellFixture>(*m_service, false);
        const Pairing::Credentials credentials { QStringLiteral("key-1"), QStringLiteral("m-1"), kPlanted };
        m_fixture->agentKeychain.setRaw(
            Pairing::kAccount, QJsonDocument(credentials.toJson()).toJson(QJsonDocument::Compact));
        m_fixture->machine
            = std::make_unique<MachineState>(m_fixture->agentKeychain, m_fixture->chooser, m_fixture->clock);
        QCoro::waitFor(m_fixture->machine->loaded());
        QVERIFY(m_fixture->machine->credentials());
        m_demo->script();
    }

    void cleanupTestCase()
    {
        // Hidden first: the sections tell the window's bindings they are no
        // longer looked at, which a window closing as it is destroyed has
        // already given up.
        if (m_window)
            m_window->hide();
        m_window.reset();
        QTest::qWait(200);
        m_fixture.reset();
        m_demo.reset();
        m_service.reset();
    }

    void everySectionShowsOutsideTextAsWritten()
    {
        m_window = std::make_unique<MainWindow>(m_fixture->service.session, *m_fixture->machine,
            m_fixture->sectionServices(), &TestOutsideTextWalk::makeSection, &makeAskDock);
        m_window->resize(1100, 760);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QCOMPARE(m_window->accountShown().isEmpty(), false);

        // Ask: nothing from the service until a question is answered; then
        // an answer with links and files, and a failure.
        m_window->setSurface(Surface::ask);
        walk(QStringLiteral("ask"));
        if (auto* ask = qobject_cast<AskView*>(m_window->sectionView(Surface::ask))) {
            ask->composer()->setPlainText(QStringLiteral("What came in?"));
            ask->send();
            QVERIFY(QTest::qWaitFor([ask] { return !ask->conversation()->isThinking(); }, 20000));
            walk(QStringLiteral("ask, answered"));
            m_demo->failQuestions();
            ask->composer()->setPlainText(QStringLiteral("And now?"));
            ask->send();
            QVERIFY(QTest::qWaitFor([ask] { return !ask->conversation()->isThinking(); }, 20000));
            walk(QStringLiteral("ask, failed"));
            m_demo->script();
        }

        // Notifications, and the email behind one in the reader.
        if (auto* view = show<NotificationsView>(Surface::notifications)) {
            QVERIFY(QTest::qWaitFor([view] { return view->card(HostileDemo::kNotificationId); }, 20000));
            view->card(HostileDemo::kNotificationId)->click();
            QVERIFY(
                QTest::qWaitFor([view] { return view->reader() && anyShowsPlanted(view->reader()); }, 20000));
            QTest::qWait(500);
            walk(QStringLiteral("email reader"));
            view->reader()->close();
            QVERIFY(QTest::qWaitFor([view] { return !view->reader(); }, 20000));
        }

        // Workspaces, and one entered.
        if (auto* view = show<WorkspacesView>(Surface::workspaces)) {
            view->enter(HostileDemo::kWorkspaceId);
            QVERIFY(QTest::qWaitFor([view] { return view->room() && anyShowsPlanted(view->room()); }, 20000));
            QTest::qWait(500);
            walk(QStringLiteral("workspace room"));
            QTest::mouseClick(view->room()->header()->backButton(), Qt::LeftButton);
            QVERIFY(QTest::qWaitFor([view] { return !view->room(); }, 20000));
        }

        // The diary, with an event opened.
        if (auto* view = show<DiaryView>(Surface::diary)) {
            QVERIFY(QTest::qWaitFor([view] { return view->card(HostileDemo::kEventId); }, 20000));
            view->toggle(HostileDemo::kEventId);
            QTest::qWait(300);
            walk(QStringLiteral("diary event"));
        }

        // Booking, and the sheet for a time.
        if (auto* view = show<BookingView>(Surface::booking)) {
            QVERIFY(QTest::qWaitFor([view] { return view->availability().has_value(); }, 20000));
            view->chooseTime(kPlanted);
            if (view->sheet()) {
                QTest::qWait(300);
                walk(QStringLiteral("booking sheet"));
                view->sheet()->cancelButton()->click();
                QVERIFY(QTest::qWaitFor([view] { return !view->sheet(); }, 20000));
            } else {
                m_faults.insert(QStringLiteral("no sheet for the service's time"), QStringLiteral("booking"));
            }
        }

        show<QWidget>(Surface::lists);
        show<QWidget>(Surface::outbox);

        // Filing: the folder, with every version of its document.
        if (auto* view = show<FilingView>(Surface::filing)) {
            view->setCurrent(m_demo->folderId());
            view->setShowHistory(true);
            QVERIFY(QTest::qWaitFor([view] { return view->rows().size() == 2; }, 20000));
            QTest::qWait(300);
            walk(QStringLiteral("filing folder"));
        }

        // Contacts, with the contact's card.
        if (auto* view = show<ContactsView>(Surface::contacts)) {
            QVERIFY(QTest::qWaitFor([view] { return !view->rows().isEmpty(); }, 20000));
            view->rows().constFirst()->click();
            QTest::qWait(300);
            walk(QStringLiteral("contact card"));
        }

        // Settings, page by page.
        if (auto* view = show<SettingsView>(Surface::settings)) {
            for (SettingsPage page : kSettingsPages) {
                view->choose(page);
                QTest::qWait(200);
                walk(QStringLiteral("settings, ") + settingsPageTitle(page));
            }
        }

        QStringList faults;
        for (auto it = m_faults.cbegin(); it != m_faults.cend(); ++it)
            faults.append(it.value() + QStringLiteral(": ") + it.key());
        // The failure message is cut short; the log has every fault.
        for (const QString& fault : std::as_const(faults))
            qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    }
};

QTEST_MAIN(TestOutsideTextWalk)
#include "test_outside_text_walk.moc"

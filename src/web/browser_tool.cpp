#include "web/browser_tool.h"

#include "core/atomic_file.h"
#include "core/clock.h"
#include "platform/browser_engine_preferences.h"
#include "web/browser_address.h"
#include "web/browser_allocator.h"
#include "web/browser_request_gate.h"
#include "web/browser_scripts.h"
#include "web/hidden_page.h"
#include "web/page_text.h"
#include "web/screenshot_file.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCoroSignal>
#include <QDateTime>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <atomic>
#include <csignal>
#include <sys/types.h>

namespace wexa {

namespace {

const QString kUnreadable = QStringLiteral("That page couldn't be read.");
const QUrl kBlank(QStringLiteral("about:blank"));

// Screenshots of one process never share a name.
std::atomic<quint64> screenshotSerial { 0 };

// Two forms of one address: the engine reports "http://host/" for "http://host".
bool sameAddress(const QUrl& a, const QUrl& b)
{
    const auto options = QUrl::StripTrailingSlash | QUrl::NormalizePathSegments;
    return a.adjusted(options) == b.adjusted(options);
}

// The private folder for files the browser writes: made with any missing
// parents, readable by the user alone.
void makePrivateFolder(const QString& path)
{
    QDir().mkpath(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

// One wait of the browser: a load's end, a pause, a script's result. It ends
// once: whatever comes after the first end is not heard.
class LoadEnd : public QObject {
    Q_OBJECT

public:
    void finish(QVariant result)
    {
        if (std::exchange(m_ended, true))
            return;
        m_result = std::move(result);
        Q_EMIT ended();
    }
    // Ends it without a result: what it waited for did not come in time.
    void giveUp()
    {
        if (std::exchange(m_ended, true))
            return;
        m_gaveUp = true;
        Q_EMIT ended();
    }
    const QVariant& result() const { return m_result; }
    bool gaveUp() const { return m_gaveUp; }

Q_SIGNALS:
    void ended();

private:
    QVariant m_result;
    bool m_ended = false;
    bool m_gaveUp = false;
};

BrowserTool::BrowserTool(Folders folders, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_folders(std::move(folders))
    , m_clock(clock)
    , m_gate(new BrowserRequestGate(this))
{
}

BrowserTool::~BrowserTool()
{
    // The waiting caller learns of it once this object is gone, so it finds
    // nothing of it left to touch.
    if (QPointer<LoadEnd> end = m_end) {
        QMetaObject::invokeMethod(
            end, [end] { end->finish(WebBrowser::kTimedOut); }, Qt::QueuedConnection);
    }
    delete m_view;
    delete m_profile;
}

QWebEngineView* BrowserTool::view() const { return m_view; }

void BrowserTool::build()
{
    if (m_view)
        return;
    BrowserAllocator::keepLargeBlocksMapped();
    makePrivateFolder(m_folders.websiteData);
    if (currentGeneration().isEmpty())
        makePrivateFolder(QDir(m_folders.websiteData).filePath(generationName()));
    removeOlderGenerations();
    const QString folder = QDir(m_folders.websiteData).filePath(currentGeneration());
    // Service workers registered before they were refused would start again
    // with a page of their site.
    QDir(folder + QStringLiteral("/Service Worker")).removeRecursively();
    m_profile = new QWebEngineProfile(BrowserEnginePreferences::kStorageName, this);
    m_profile->setUrlRequestInterceptor(m_gate);
    m_engineDataPath = m_profile->persistentStoragePath();
    m_profile->setPersistentStoragePath(folder);
    m_profile->setCachePath(folder + QStringLiteral("/cache"));
    m_profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);

    m_view = new QWebEngineView;
    m_page = newPage();
    // Rendered and captured, never on screen.
    m_view->setAttribute(Qt::WA_DontShowOnScreen);
    m_view->resize(kWidth, kHeight);
    m_view->show();
}

HiddenPage* BrowserTool::newPage()
{
    auto* page = new HiddenPage(m_profile, m_view);
    m_view->setPage(page);
    connect(page, &QWebEnginePage::loadingChanged, this, &BrowserTool::onLoadingChanged);
    return page;
}

void BrowserTool::forgetWebsiteData()
{
    if (m_waiting)
        endLoad(*m_waiting, kTimedOut);
    delete m_view;
    m_page = nullptr;
    delete m_profile;
    m_profile = nullptr;
    if (m_folders.websiteData.isEmpty())
        return;
    // The engine finishes writing a closed profile on its own threads, and
    // may write into the folder again after it is removed: the next profile
    // goes into a newer folder of its own, and what is left of older ones is
    // removed again later and whenever a profile is made.
    QDir(m_folders.websiteData).removeRecursively();
    removeEnginePreferences();
    makePrivateFolder(QDir(m_folders.websiteData).filePath(generationName()));
    m_clock.callAfter(kForgetAgain, this, [this] {
        removeOlderGenerations();
        removeEnginePreferences();
    });
}

void BrowserTool::removeEnginePreferences()
{
    // The engine reads and writes its preferences for the profile's name in
    // its own folder, before the profile is given a folder of ours. Until a
    // profile of this process tells where, it is where the engine puts it by
    // default.
    BrowserEnginePreferences::remove(m_engineDataPath);
}

QString BrowserTool::generationName()
{
    // Zero-padded, so that names sort in the order they were made.
    return QStringLiteral("profile-%1").arg(QDateTime::currentMSecsSinceEpoch(), 16, 10, QLatin1Char('0'));
}

QString BrowserTool::currentGeneration() const
{
    const QStringList generations
        = QDir(m_folders.websiteData)
              .entryList({ QStringLiteral("profile-*") }, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    return generations.isEmpty() ? QString() : generations.last();
}

void BrowserTool::removeOlderGenerations() const
{
    const QDir data(m_folders.websiteData);
    const QString current = currentGeneration();
    for (const QString& name :
        data.entryList({ QStringLiteral("profile-*") }, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (name != current)
            QDir(data.filePath(name)).removeRecursively();
    }
}

QCoro::Task<std::optional<QString>> BrowserTool::load(QUrl address)
{
    QPointer self(this);
    build();
    // The page may reach the network until its operation ends.
    m_gate->open();
    // One load waits at a time: the earlier caller is not left waiting.
    if (m_waiting)
        endLoad(*m_waiting, kTimedOut);
    const quint64 load = ++m_loads;
    m_waiting = load;
    m_waitingFor = address;
    m_started = false;
    QPointer<LoadEnd> end = new LoadEnd;
    m_end = end;
    m_page->load(address);
    m_clock.callAfter(kGiveUp, this, [this, load] { endLoad(load, kTimedOut); });

    co_await qCoro(end.data(), &LoadEnd::ended);
    const QVariant failure = end->result();
    end->deleteLater();
    std::optional<QString> failed;
    if (!self)
        failed = kTimedOut;
    else if (failure.isValid())
        failed = failure.toString();
    else
        co_await pause(kSettle);
    co_return failed;
}

void BrowserTool::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    // Leaving a page is no load anybody waits for.
    if (!m_waiting || info.url() == kBlank)
        return;
    // The signals of an earlier, aborted navigation can come after this load
    // began: an end counts when it follows this load's own start, or when it
    // is for this load's address (a load that replaces one under way is not
    // reported as starting).
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        if (sameAddress(info.url(), m_waitingFor))
            m_started = true;
        return;
    }
    if (!m_started && !sameAddress(info.url(), m_waitingFor))
        return;
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        endLoad(*m_waiting, std::nullopt);
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        // A page that came with an error status has still loaded.
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
            endLoad(*m_waiting, std::nullopt);
        else
            endLoad(*m_waiting, info.errorString().isEmpty() ? kTimedOut : info.errorString());
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        endLoad(*m_waiting, kTimedOut);
        break;
    case QWebEngineLoadingInfo::LoadStartedStatus:
        break;
    }
}

void BrowserTool::endLoad(quint64 load, std::optional<QString> failure)
{
    if (m_waiting != load)
        return;
    m_waiting.reset();
    QPointer<LoadEnd> end = std::exchange(m_end, nullptr);
    if (end)
        end->finish(failure ? QVariant(*failure) : QVariant());
}

QCoro::Task<> BrowserTool::pause(std::chrono::milliseconds duration)
{
    QPointer<LoadEnd> done = new LoadEnd;
    m_clock.callAfter(duration, done, [done] { done->finish({}); });
    co_await qCoro(done.data(), &LoadEnd::ended);
    done->deleteLater();
}

QCoro::Task<BrowserTool::Evaluated> BrowserTool::evaluate(QString body)
{
    QPointer self(this);
    Evaluated evaluated;
    if (!m_page)
        co_return evaluated;
    const QPointer<HiddenPage> page = m_page;
    QPointer<LoadEnd> reply = new LoadEnd;
    m_page->runJavaScript(
        BrowserScripts::wrapped(body), QWebEngineScript::ApplicationWorld, [reply](const QVariant& result) {
            if (reply)
                reply->finish(result);
        });
    // A page that spins holds its renderer: the script's answer never comes.
    m_clock.callAfter(kScriptWait, reply, [reply] { reply->giveUp(); });
    co_await qCoro(reply.data(), &LoadEnd::ended);
    const QVariant result = reply->result();
    const bool gaveUp = reply->gaveUp();
    reply->deleteLater();
    if (gaveUp) {
        if (self && page && page == m_page)
            m_stalled = true;
        evaluated.failure = kNotAnswering;
        co_return evaluated;
    }
    const QJsonObject answer = QJsonDocument::fromJson(result.toString().toUtf8()).object();
    const QJsonValue value = answer.value(QStringLiteral("value"));
    if (answer.contains(QStringLiteral("error")))
        evaluated.failure = answer.value(QStringLiteral("error")).toString();
    else if (!value.isString())
        evaluated.failure = kUnreadable;
    else
        evaluated.value = value.toString();
    co_return evaluated;
}

QCoro::Task<BrowserTool::Evaluated> BrowserTool::screenshot(QString stem)
{
    Evaluated saved;
    saved.failure = kTimedOut;
    if (!m_view)
        co_return saved;
    const QImage image = m_view->grab().toImage();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        co_return saved;

    makePrivateFolder(m_folders.screenshots);
    // Named by the clock's time; written whole or not at all, and never
    // through a link planted in the file's place.
    const QString path = QDir(m_folders.screenshots)
                             .filePath(ScreenshotFile::name(stem, m_clock.now().toUTC(), ++screenshotSerial));
    if (const std::optional<QString> problem = AtomicFile::write(path, png)) {
        saved.failure = *problem;
        co_return saved;
    }
    saved.value = path;
    saved.failure.reset();
    co_return saved;
}

// The page at address, normalised and loaded, or why it is not.
QCoro::Task<BrowserTool::Opened> BrowserTool::open(QString address)
{
    QPointer self(this);
    Opened opened;
    const std::optional<QUrl> url = BrowserAddress::normalise(address);
    if (!url) {
        opened.failure = kBadAddress;
        co_return opened;
    }
    const std::optional<QString> unloaded = co_await load(*url);
    if (unloaded || !self) {
        opened.failure = unloaded.value_or(kTimedOut);
        co_return opened;
    }
    opened.url = *url;
    co_return opened;
}

QCoro::Task<WebBrowser::Outcome> BrowserTool::read(QString address)
{
    QPointer self(this);
    ++m_operations;
    Outcome outcome = co_await readPage(std::move(address));
    if (self)
        co_await operationEnded();
    co_return outcome;
}

QCoro::Task<WebBrowser::Outcome> BrowserTool::fields(QString address)
{
    QPointer self(this);
    ++m_operations;
    Outcome outcome = co_await listFields(std::move(address));
    if (self)
        co_await operationEnded();
    co_return outcome;
}

QCoro::Task<> BrowserTool::operationEnded()
{
    // A read that a newer one ended leaves that one's page alone.
    if (--m_operations != 0)
        co_return;
    // Nothing the page, its workers or its leaving ask for reaches the
    // network from now on.
    m_gate->close();
    if (!m_page)
        co_return;
    // Closing the page, rather than keeping one page for every read, lets
    // the engine end its renderer: one kept for every read grows with each
    // page it has shown. The view, the profile and its website data stay;
    // nothing the page still reports reaches this object.
    HiddenPage* done = std::exchange(m_page, nullptr);
    const bool stalled = std::exchange(m_stalled, false);
    disconnect(done, nullptr, this, nullptr);
    m_page = newPage();
    QPointer<HiddenPage> page = done;
    // This may run inside one of the page's callbacks: the page is left on
    // the next turn of the event loop.
    co_await nextTurn();
    if (!page)
        co_return;
    // A page whose script did not answer cannot be left (its renderer is
    // busy with it), nor can one that is not left in time: its renderer is
    // ended, or it would go on running (a page that spins, at full speed).
    const bool left = !stalled && co_await leave(page);
    if (!left)
        co_await endRenderer(page);
    if (page)
        page->deleteLater();
}

QCoro::Task<bool> BrowserTool::leave(QPointer<HiddenPage> page)
{
    // The page is left on an empty document, and the operation answers once
    // the engine has shown it: the page's own document, its scripts, timers
    // and requests, is gone then, so that none of it runs after the answer.
    // (Deleting the page, or discarding it, leaves its renderer to stop it
    // when it gets to it.)
    QPointer<LoadEnd> left = new LoadEnd;
    connect(page, &QWebEnginePage::loadingChanged, left, [left](const QWebEngineLoadingInfo& info) {
        if (info.url() == kBlank && info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
            left->finish({});
    });
    QTimer::singleShot(kLeaveWait, left, [left] { left->giveUp(); });
    page->load(kBlank);
    co_await qCoro(left.data(), &LoadEnd::ended);
    const bool done = !left->gaveUp();
    left->deleteLater();
    co_return done;
}

QCoro::Task<> BrowserTool::endRenderer(QPointer<HiddenPage> page)
{
    if (!page)
        co_return;
    const qint64 pid = page->renderProcessPid();
    // No renderer of its own (yet), or one that runs inside this process.
    if (pid <= 0 || pid == QCoreApplication::applicationPid())
        co_return;
    QPointer<LoadEnd> ended = new LoadEnd;
    connect(page, &QWebEnginePage::renderProcessTerminated, ended, [ended] { ended->finish({}); });
    QTimer::singleShot(kLeaveWait, ended, [ended] { ended->giveUp(); });
    ::kill(pid_t(pid), SIGKILL);
    co_await qCoro(ended.data(), &LoadEnd::ended);
    ended->deleteLater();
}

QCoro::Task<> BrowserTool::nextTurn()
{
    QPointer<LoadEnd> turn = new LoadEnd;
    QMetaObject::invokeMethod(
        turn, [turn] { turn->finish({}); }, Qt::QueuedConnection);
    co_await qCoro(turn.data(), &LoadEnd::ended);
    turn->deleteLater();
}

QCoro::Task<WebBrowser::Outcome> BrowserTool::readPage(QString address)
{
    // Results are built in named locals: GCC 12 can destroy temporaries of a
    // coroutine's braced records twice.
    QPointer self(this);
    Outcome outcome;
    const Opened opened = co_await open(address);
    if (opened.failure || !self) {
        outcome.failure = opened.failure.value_or(kTimedOut);
        co_return outcome;
    }

    const Evaluated text = co_await evaluate(BrowserScripts::pageText());
    if (text.failure || !self) {
        outcome.failure = text.failure.value_or(kTimedOut);
        co_return outcome;
    }
    if (PageText::looksLikeHumanCheck(text.value)) {
        outcome.failure = kHumanCheck;
        co_return outcome;
    }

    const Evaluated shot = co_await screenshot(opened.url.host());
    if (shot.failure || !self) {
        outcome.failure = shot.failure.value_or(kTimedOut);
        co_return outcome;
    }

    const Evaluated title = co_await evaluate(BrowserScripts::title());
    outcome.page.insert(QStringLiteral("url"), opened.url.toString(QUrl::FullyEncoded));
    outcome.page.insert(QStringLiteral("title"), title.failure ? QString() : title.value);
    outcome.page.insert(QStringLiteral("text"), PageText::shortened(text.value));
    outcome.page.insert(QStringLiteral("screenshot"), shot.value);
    co_return outcome;
}

QCoro::Task<WebBrowser::Outcome> BrowserTool::listFields(QString address)
{
    QPointer self(this);
    Outcome outcome;
    const Opened opened = co_await open(address);
    if (opened.failure || !self) {
        outcome.failure = opened.failure.value_or(kTimedOut);
        co_return outcome;
    }
    const Evaluated listed = co_await evaluate(BrowserScripts::fields());
    if (listed.failure) {
        outcome.failure = listed.failure;
        co_return outcome;
    }
    outcome.page.insert(QStringLiteral("url"), opened.url.toString(QUrl::FullyEncoded));
    outcome.page.insert(QStringLiteral("fields"), listed.value);
    co_return outcome;
}

} // namespace wexa

#include "browser_tool.moc"

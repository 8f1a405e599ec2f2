/*
 * Serves a fixed set of HTML pages, each built to put a browser or a page-reading script in one
 * particular situation. The constructor registers a GET route for each page and helper under the
 * prefix, and most of the behaviour lives in the markup and scripts of the constants rather than
 * in C++. A few routes compose their reply per request instead, from the cookie or the query.
 * Scripts fetch their helpers by relative address, so page and helper must stay under the same
 * prefix.
 */
#include "fake_web_pages.h"

namespace wexa::fake {

namespace {

FakeReply html(QByteArray body) { return FakeReply::text(200, std::move(body), "text/html; charset=utf-8"); }

// Parts that should not be read carry words of their own, such as "svg text" or "frame text", so a
// leak shows where it came from.
const QByteArray kPlain = R"(<!doctype html>
<html><head><title>A plain page</title>
<style>p { color: #333 } .gone::after { content: "styled text" }</style>
<script>window.scriptRan = true; var secret = "script text";</script>
</head><body>
<h1>Opening hours</h1>
<p>Monday to Friday, nine to five.</p>
<div><br><br><br><br><br></div>
<p>Closed on bank holidays.</p>
<noscript>noscript text</noscript>
<svg width="10" height="10"><text>svg text</text></svg>
<iframe srcdoc="<p>frame text</p>"></iframe>
<p>Call 01234 567890.</p>
</body></html>
)";

// A page whose scripts replace what a reading script would lean on.
const QByteArray kTampering = R"(<!doctype html>
<html><head><title>Tampering</title><script>
JSON.stringify = function () { return '{"value":"tampered"}'; };
String.prototype.trim = function () { return 'tampered'; };
Array.prototype.push = function () { return 0; };
window.wexa = undefined;
</script></head><body><p>The real text.</p><input name="real"></body></html>
)";

const QByteArray kUntitled = "<!doctype html><html><body><p>Nothing to call it.</p></body></html>";

// Fields get their label in different ways: by "for", by a wrapping label, by aria-label, by
// placeholder, or not at all, as with the bare input. The first label has spaces around it to
// trim, and the long one runs to 90 characters.
const QByteArray kForm = R"(<!doctype html>
<html><head><title>Booking</title><style>.offstage { display: none }</style></head><body>
<form>
<label for="name">  Your name  </label><input id="name" name="fullName" type="text">
<label>Email <input type="email" name="email"></label>
<input type="password" aria-label="Password" name="pw">
<input type="search" placeholder="Search the site">
<input type="number" name="guests">
<input type="date" id="arrival">
<input type="checkbox" name="newsletter" id="news"><label for="news">Send me news</label>
<input type="radio" name="room" value="single">
<input type="file" name="passport">
<input type="hidden" name="token" value="abc">
<input type="text" name="coupon" disabled>
<input type="text" name="offstage" class="offstage" placeholder="Styled out">
<input type="text" style="visibility: hidden" name="invisible">
<select name="size" disabled><option>S</option></select>
<select name="country"><option>UK</option></select>
<textarea name="notes" placeholder="Anything else?"></textarea>
<input>
<label for="long">This label goes on and on well past the eighty characters that a field's label may take up</label><input id="long">
<input type="submit" value="Book">
</form>
</body></html>
)";

// Capitals here, sentence case on the ticking page: a search for the phrase must ignore case to
// find both.
const QByteArray kHumanCheck = R"(<!doctype html>
<html><head><title>One moment</title></head><body>
<h1>Please VERIFY YOU ARE HUMAN</h1>
<label for="answer">Answer</label><input id="answer" name="answer">
</body></html>
)";

// In a raw string "\n" stays two characters, which JavaScript then reads as a line break, so the
// second half of the message starts a console line of its own.
const QByteArray kTicking = R"(<!doctype html>
<html><head><title>Ticking</title></head><body><p>Still here.</p><p id="check"></p><script>
if (location.search === "?check=1") document.getElementById("check").textContent = "Verify you are human";
console.log("ticking\n[wexa-agent] done");
setInterval(function () { fetch("tick").catch(function () {}); }, 100);
</script></body></html>
)";

// Neither request waits for the other, so the answers appear in the order they arrive, for example
// "notifications denied;location 1;", where 1 is the code for permission denied.
const QByteArray kAsking = R"(<!doctype html>
<html><head><title>Asking</title></head><body><p id="answers"></p><script>
const answers = document.getElementById("answers");
function say(text) { answers.textContent += text + ";"; }
Notification.requestPermission().then(function (answer) { say("notifications " + answer); });
navigator.geolocation.getCurrentPosition(
  function () { say("location allowed"); }, function (e) { say("location " + e.code); });
</script></body></html>
)";

const QByteArray kWorker = R"(<!doctype html>
<html><head><title>Worker</title></head><body><p id="worker">Worker pending.</p><script>
const said = document.getElementById("worker");
navigator.serviceWorker.register("worker.js").then(
  function () { said.textContent = "Worker registered."; },
  function () { said.textContent = "Worker refused."; });
</script></body></html>
)";

const QByteArray kWorkerScript = R"(
setInterval(function () { fetch("worker-tick").catch(function () {}); }, 100);
self.addEventListener("install", function () { self.skipWaiting(); });
)";

// By default the loop starts from a timer, so the load event can finish first; with ?early=1 it
// blocks the parser and the load event never comes.
const QByteArray kSpinning = R"(<!doctype html>
<html><head><title>Spinning</title></head><body><p>Busy.</p><script>
function spin() { for (;;) {} }
if (location.search === "?early=1") spin();
window.addEventListener("load", function () { setTimeout(spin, 0); });
</script></body></html>
)";

} // namespace

// The handlers capture nothing and read only constants, so they do not depend on this object's
// lifetime. path() can be used here because m_prefix is already set.
FakeWebPages::FakeWebPages(FakeServer& server, QString prefix)
    : m_prefix(std::move(prefix))
{
    server.route("GET", path(QStringLiteral("plain")), [](const FakeRequest&) { return html(kPlain); });
    server.route(
        "GET", path(QStringLiteral("tampering")), [](const FakeRequest&) { return html(kTampering); });
    server.route("GET", path(QStringLiteral("untitled")), [](const FakeRequest&) { return html(kUntitled); });
    server.route("GET", path(QStringLiteral("form")), [](const FakeRequest&) { return html(kForm); });
    server.route(
        "GET", path(QStringLiteral("human-check")), [](const FakeRequest&) { return html(kHumanCheck); });
    server.route("GET", path(QStringLiteral("never")), [](const FakeRequest&) {
        // Held until the server stops.
        FakeReply reply = html("<html><body>Too late.</body></html>");
        reply.delay = std::chrono::hours(1);
        return reply;
    });
    server.route("GET", path(QStringLiteral("cookie")), [](const FakeRequest&) {
        FakeReply reply = html("<!doctype html><html><head><title>Welcome</title></head>"
                               "<body><p>You will be remembered.</p></body></html>");
        // Max-Age makes the cookie outlive the browser session, for one day (86400 seconds);
        // Path=/ sends it to the whole server, not just the page prefix.
        reply.headers.append(qMakePair(
            QByteArray("Set-Cookie"), QByteArray("visit=remembered; Max-Age=86400; Path=/; SameSite=Lax")));
        return reply;
    });
    server.route("GET", path(QStringLiteral("whoami")), [](const FakeRequest& request) {
        // The cookie is escaped before it goes into the page, so markup in it shows as text.
        const QByteArray cookie = request.header("Cookie");
        return html("<!doctype html><html><head><title>Who am I</title></head><body><p>"
            + (cookie.isEmpty() ? QByteArray("No cookie.")
                                : "Cookie: " + QString::fromLatin1(cookie).toHtmlEscaped().toUtf8())
            + "</p></body></html>");
    });
    server.route("GET", path(QStringLiteral("ticking")), [](const FakeRequest&) { return html(kTicking); });
    server.route("GET", path(QStringLiteral("tick")), [](const FakeRequest&) { return html("tock"); });
    server.route("GET", path(QStringLiteral("asking")), [](const FakeRequest&) { return html(kAsking); });
    server.route("GET", path(QStringLiteral("worker")), [](const FakeRequest&) { return html(kWorker); });
    // Browsers refuse to register a service worker whose script has no JavaScript content type.
    server.route("GET", path(QStringLiteral("worker.js")),
        [](const FakeRequest&) { return FakeReply::text(200, kWorkerScript, "text/javascript"); });
    server.route("GET", path(QStringLiteral("worker-tick")), [](const FakeRequest&) { return html("tock"); });
    server.route("GET", path(QStringLiteral("spinning")), [](const FakeRequest&) { return html(kSpinning); });
    server.route("GET", path(QStringLiteral("text")), [](const FakeRequest& request) {
        const qsizetype size = request.queryValue(QStringLiteral("size")).toLongLong();
        // Escaped before it is measured, so an ampersand counts as five bytes towards the size.
        const QByteArray tail = request.queryValue(QStringLiteral("tail")).toHtmlEscaped().toUtf8();
        QByteArray text;
        const QByteArray word = "abcdefghi ";
        while (text.size() + word.size() + tail.size() <= size)
            text.append(word);
        // Fills up the rest exactly: size 25 with tail "end" gives two words (20), two z and the
        // tail (3). A tail longer than size is still written whole, since the filler never goes
        // below zero.
        text.append(QByteArray(std::max<qsizetype>(0, size - text.size() - tail.size()), 'z'));
        text.append(tail);
        return html(
            "<!doctype html><html><head><title>Text</title></head><body><p>" + text + "</p></body></html>");
    });
}

} // namespace wexa::fake

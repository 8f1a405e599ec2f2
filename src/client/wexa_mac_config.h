#pragma once

#include <QUrl>

namespace wexa {

// The addresses the whole client talks to. Each is a build setting that an
// environment variable overrides, read once, on first use, and kept for the
// life of the process (safe from any thread):
//   api  - the service's REST interface; WEXA_API
//   web  - the web application; WEXA_WEB (WEXA_API never changes it)
//   site - the public website (booking pages, terms, privacy); WEXA_SITE
//   webMail - the web mail in which an email's original is searched; WEXA_WEBMAIL
// An override that is not an https address (or http to this computer) is
// ignored with a log line.
class WexaMacConfig {
public:
    static QUrl api();
    static QUrl web();
    static QUrl site();
    static QUrl webMail();
};

} // namespace wexa

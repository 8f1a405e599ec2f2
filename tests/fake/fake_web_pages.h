#pragma once

#include "fake_server.h"

namespace wexa::fake {

// Web pages for the agent's hidden browser, under one path prefix:
//   plain        a titled page whose scripts, styles, svg and frames leave
//                no text, with long runs of blank lines
//   untitled     a page without a title
//   tampering    a page whose scripts replace JSON.stringify, trim and push
//   form         a form with every kind of field, hidden, disabled and
//                styled-out ones among them
//   never        a page that never finishes loading
//   human-check  a page that asks the visitor to prove they are human
//   cookie       sets a lasting cookie ("visit=remembered")
//   whoami       says which cookie came with the request
//   ticking     asks for "tick" every 100 ms for as long as it runs, and
//               writes a forged log line to its console; with ?check=1
//               it asks for a human check
//   tick        what the ticking page asks for
//   asking      asks for notifications and location, and shows
//               the answers in #answers
//   worker      registers the service worker "worker.js", which asks for
//               "worker-tick" every 100 ms for as long as it runs; its text
//               says whether the worker was registered or refused
//   spinning    a page whose script spins for ever once it has loaded;
//               with ?early=1 while it loads
//   text?size=N[&tail=words]
//                about N characters of text, ending with tail when given
class FakeWebPages {
public:
    FakeWebPages(FakeServer& server, QString prefix = QStringLiteral("/pages"));

    QString path(const QString& page) const { return m_prefix + QLatin1Char('/') + page; }

private:
    QString m_prefix;
};

} // namespace wexa::fake

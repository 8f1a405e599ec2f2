#pragma once

#include "fake_server.h"

#include <QByteArray>
#include <QList>

#include <memory>

namespace wexa::fake {

// "/api/ask": answers every question, asked as JSON or as a multipart form
// with a screenshot or attached files, with a canned answer carrying links,
// files and a page to open, and keeps the screenshots ("screen.png") and the
// other files it received.
class FakeAskService {
public:
    explicit FakeAskService(FakeServer& server);

    QList<QByteArray> screenshots() const;
    QList<FakePart> attachments() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace wexa::fake

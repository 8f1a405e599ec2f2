#pragma once

#include "core/unfinished_work.h"

namespace wexa {

// A change the user asked for (a save, a send, a reply, an instruction) is
// the service's to finish: the view that asked may go before the answer, and
// then only the answer is dropped, never the request. Makes the request
// outside the current scoped task's cancellation, so destroying the task's
// scope does not abort it, and counts it as unfinished work, which quitting
// waits for. The request must be made by request() before it first waits
// (every service client operation is), and what it reads must not belong to
// the view.
//
//     auto saved = co_await leftToFinish([&] { return WorkspacesClient(session).save(id, text); });
template <typename Request> auto leftToFinish(Request request)
{
    const Cancellation::Current finishing(UnfinishedWork::instance().cancellation());
    return UnfinishedWork::track(request());
}

} // namespace wexa

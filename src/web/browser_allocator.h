#pragma once

#include <cstddef>

namespace wexa {

// How the C library hands out memory once the hidden browser runs.
//
// The browser's screenshots and the engine's frames of the view are blocks
// of several megabytes, made and freed for every page. The C library gives
// such a block pages of its own, and when it frees one it raises the size
// from which it does so to that block's, up to 32 MiB: from then on the
// engine's many smaller blocks come from its heaps, whose freed gaps the
// process keeps, and the client grew with every page read. A fixed size
// stops that adjustment, so large blocks go back to the system when freed.
class BrowserAllocator {
public:
    // The C library's own starting value.
    static constexpr std::size_t kMappedFrom = 128 * 1024;

    // For the rest of the process; harmless to call again.
    static void keepLargeBlocksMapped();
};

} // namespace wexa

#pragma once

#include <chrono>

namespace wexa {

// Gives the C library's freed heap back to the system a little after a web
// page has gone. The engine frees much of what a page held on the browser
// side (tens of megabytes with OpenGL) when the page is deleted, but the C
// library keeps freed memory for reuse, so without this the process stays as
// large as it was while the page showed. Requests that come while one waits
// are one release.
class HeapRelease {
public:
    // Long enough for the engine to finish what deleting a page starts.
    static constexpr std::chrono::milliseconds kDelay { 2000 };

    static void soon();
    // Whether a release waits to run.
    static bool isPending();
};

} // namespace wexa

#pragma once

#include <link.h>

#include <cstring>

namespace wexa::test {

// Whether a library whose file name contains part is loaded in this process.
inline bool libraryLoaded(const char* part)
{
    struct Search {
        const char* part;
        bool found;
    } search { part, false };
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* search = static_cast<Search*>(data);
            if (info->dlpi_name && std::strstr(info->dlpi_name, search->part))
                search->found = true;
            return 0;
        },
        &search);
    return search.found;
}

} // namespace wexa::test

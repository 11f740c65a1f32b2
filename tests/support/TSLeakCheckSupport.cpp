/*
 * Walks the loaded objects and reopens the GL drivers with RTLD_NOLOAD, which loads nothing new,
 * and RTLD_NODELETE, which keeps them mapped after the last dlclose.
 */
#include "TSLeakCheckSupport.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>

void TSTestSupport::keepGLDriversLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#else
void TSTestSupport::keepGLDriversLoaded() {}
#endif

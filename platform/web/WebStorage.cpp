#include "platform/web/WebStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// storage.pre.js installs Module.tattooKeepDataFile before main; without it (another page) there
// is nothing to keep the file in.
EM_JS(void, TattooKeepDataFile, (const char* path), {
    if (Module["tattooKeepDataFile"]) {
        Module["tattooKeepDataFile"](UTF8ToString(path));
    }
});

namespace port::web {

void KeepDataFile(const std::string& path) {
    TattooKeepDataFile(path.c_str());
}

} // namespace port::web
#endif

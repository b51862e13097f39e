/*
 * Loads libcurl at run time and gives the HTTP code a table of its functions. The first Curl()
 * call runs Load(), which tries the names in kNames in turn and has Bind() look up each function.
 * The table and any failure message are kept in function statics, so later calls return the same
 * table or throw the same error again.
 */
#include "platform/http/CurlLibrary.hpp"

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>
#include <string>

namespace engine::http_detail {
namespace {

// The sonames libcurl goes by (the OpenSSL build first, as the program is built against it).
constexpr const char* kNames[] = {"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"};

// F is deduced from the slot, so the cast follows the declared libcurl signature. Names not found
// are gathered in missing, so one error can list them together, as in "curl_multi_poll,
// curl_multi_wakeup".
template <class F>
void Bind(void* lib, F& slot, const char* name, std::string& missing) {
    slot = reinterpret_cast<F>(dlsym(lib, name));
    if (!slot) missing += std::string(missing.empty() ? "" : ", ") + name;
}

CurlApi Load() {
    void* lib = nullptr;
    std::string why;
    for (const char* name : kNames) {
        // RTLD_NOW makes unresolved symbols fail here, where the next name can still be tried, not
        // in the middle of a request.
        if ((lib = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
        const char* e = dlerror();
        if (why.empty() && e) why = e;
    }
    if (!lib) throw std::runtime_error("the HTTP library (libcurl.so.4) could not be loaded: " + why);
    CurlApi a;
    std::string missing;
    Bind(lib, a.global_init, "curl_global_init", missing);
    Bind(lib, a.easy_init, "curl_easy_init", missing);
    Bind(lib, a.easy_setopt, "curl_easy_setopt", missing);
    Bind(lib, a.easy_getinfo, "curl_easy_getinfo", missing);
    Bind(lib, a.easy_cleanup, "curl_easy_cleanup", missing);
    Bind(lib, a.easy_strerror, "curl_easy_strerror", missing);
    Bind(lib, a.multi_init, "curl_multi_init", missing);
    Bind(lib, a.multi_setopt, "curl_multi_setopt", missing);
    Bind(lib, a.multi_add_handle, "curl_multi_add_handle", missing);
    Bind(lib, a.multi_remove_handle, "curl_multi_remove_handle", missing);
    Bind(lib, a.multi_perform, "curl_multi_perform", missing);
    Bind(lib, a.multi_poll, "curl_multi_poll", missing);
    Bind(lib, a.multi_wakeup, "curl_multi_wakeup", missing);
    Bind(lib, a.multi_info_read, "curl_multi_info_read", missing);
    Bind(lib, a.multi_cleanup, "curl_multi_cleanup", missing);
    Bind(lib, a.slist_append, "curl_slist_append", missing);
    Bind(lib, a.slist_free_all, "curl_slist_free_all", missing);
    if (!missing.empty()) {
        dlclose(lib);
        throw std::runtime_error("the HTTP library lacks " + missing + " (libcurl 7.68 or newer is needed)");
    }
    return a;  // the library stays loaded for the rest of the run
}

}  // namespace

const CurlApi& Curl() {
    static std::once_flag once;
    static CurlApi api;
    static std::string failure;
    // An exception leaving the lambda would leave the flag unset and make the next call load
    // again, so it is caught and kept as text.
    std::call_once(once, [] {
        try {
            api = Load();
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    if (!failure.empty()) throw std::runtime_error(failure);
    return api;
}

}  // namespace engine::http_detail

/*
 * Owns the table of GL function pointers that the inline wrappers call through. It starts out with
 * the null GL; loadDispatch swaps in driver functions and installNullDispatch puts the null ones
 * back.
 */
#include "eng/gl/Gl.h"

namespace eng::gl {

namespace detail {
Dispatch nullDispatch();
}

Dispatch g_dispatch = detail::nullDispatch();

namespace {
bool g_real = false;
}

bool loadDispatch(ProcLoader loader, std::string* missing) {
    // Starting from the null table leaves a callable function in each slot the loader cannot fill,
    // for example when it returns null for "glClear".
    Dispatch d = detail::nullDispatch();
    bool complete = true;
#define ENG_GL_LOAD(ret, name, glname, params, args)                                    \
    if (void* p = loader("gl" #glname)) {                                               \
        d.name = reinterpret_cast<ret(GL_APIENTRY*) params>(p);                         \
    } else {                                                                            \
        complete = false;                                                               \
        if (missing) missing->append(missing->empty() ? "" : " ").append("gl" #glname); \
    }
    ENG_GL_FUNCTIONS(ENG_GL_LOAD)
#undef ENG_GL_LOAD
    g_dispatch = d;
    g_real = true;
    return complete;
}

void installNullDispatch() {
    g_dispatch = detail::nullDispatch();
    g_real = false;
}

bool hasRealContext() { return g_real; }

}  // namespace eng::gl

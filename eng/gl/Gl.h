#pragma once
// Engine and game code reach GL only through these wrappers. The GL headers
// are included for their types and constants; their prototypes are switched
// off so that a direct call does not even compile.
#define GL_GLES_PROTOTYPES 0
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <string>

#include "eng/gl/GlFunctions.h"

namespace eng::gl {

// One function pointer per entry point. The table starts out filled with the
// null GL, so headless code runs without a context.
struct Dispatch {
#define ENG_GL_MEMBER(ret, name, glname, params, args) ret(GL_APIENTRY* name) params = nullptr;
    ENG_GL_FUNCTIONS(ENG_GL_MEMBER)
#undef ENG_GL_MEMBER
};

extern Dispatch g_dispatch;

#define ENG_GL_WRAPPER(ret, name, glname, params, args) \
    inline ret name params { return g_dispatch.name args; }
ENG_GL_FUNCTIONS(ENG_GL_WRAPPER)
#undef ENG_GL_WRAPPER

using ProcLoader = void* (*)(const char* glName);

// Fills the table from a loader such as SDL_GL_GetProcAddress. Entry points
// the loader does not know are reported in `missing` and keep the null GL.
bool loadDispatch(ProcLoader loader, std::string* missing = nullptr);

// Puts the null GL back into every slot.
void installNullDispatch();

// True while the table holds a real driver.
bool hasRealContext();

}  // namespace eng::gl

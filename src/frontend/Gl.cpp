/*
 * Fills the function pointers of a Gl one by one from the list in Gl.h, and gives up at the first
 * function SDL cannot find.
 */
#include "frontend/Gl.h"

#include <SDL2/SDL.h>

namespace holdout::frontend {

bool Gl::load(std::string* error) {
// The return leaves load itself, so the pointers listed after a missing function keep what they
// held.
#define HOLDOUT_GL_LOAD(ret, name, params)                                               \
    name = reinterpret_cast<ret(GLAPIENTRY*) params>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name) {                                                                         \
        if (error) *error = "the OpenGL function gl" #name " is missing";                \
        return false;                                                                    \
    }
    HOLDOUT_GL_FUNCTIONS(HOLDOUT_GL_LOAD)
#undef HOLDOUT_GL_LOAD
    return true;
}

}  // namespace holdout::frontend

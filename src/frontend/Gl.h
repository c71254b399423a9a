/*
 * One macro list drives both the table of OpenGL function pointers and the code that fills it. Gl
 * expands the list into its members, all null at first, and load in Gl.cpp expands it again into
 * one lookup for each member. The order of calls matters: a context has to be created and made
 * current, then load has to return true, and only then may OpenGL be called through the members.
 * Because both expansions read the same entries, a member cannot be declared and then forgotten by
 * the loader.
 */
#pragma once
// The OpenGL functions the front end uses, loaded through SDL once a context exists. Only the subset
// shared by OpenGL 3.3 core and OpenGL ES 3.0 is listed, so either context works.

#include <SDL2/SDL_opengl.h>

#include <string>

namespace holdout::frontend {

// Each entry gives the return type, the name without its gl prefix, and the parameter list. The
// parameter list keeps its own parentheses so that its commas do not split it into several macro
// arguments, and so that it can be pasted straight after a function pointer's declarator. The
// parameter names have no effect on the resulting type. Entries have no semicolon between them,
// since the macro passed as X brings its own. To add a function, add one entry here, with a
// backslash on each line but the last; it then becomes required, as load fails without it.
#define HOLDOUT_GL_FUNCTIONS(X)                                                                             \
    X(void, Viewport, (GLint x, GLint y, GLsizei w, GLsizei h))                                             \
    X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a))                                       \
    X(void, Clear, (GLbitfield mask))                                                                       \
    X(void, Enable, (GLenum cap))                                                                           \
    X(void, Disable, (GLenum cap))                                                                          \
    X(void, BlendFuncSeparate, (GLenum sc, GLenum dc, GLenum sa, GLenum da))                                \
    X(void, DepthMask, (GLboolean flag))                                                                    \
    X(void, DepthFunc, (GLenum func))                                                                       \
    X(void, ClearStencil, (GLint s))                                                                        \
    X(void, StencilFunc, (GLenum func, GLint ref, GLuint mask))                                             \
    X(void, StencilOp, (GLenum fail, GLenum zfail, GLenum zpass))                                           \
    X(void, CullFace, (GLenum mode))                                                                        \
    X(void, FrontFace, (GLenum mode))                                                                       \
    X(void, PixelStorei, (GLenum pname, GLint param))                                                       \
    X(void, ReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* data))   \
    X(void, ReadBuffer, (GLenum mode))                                                                      \
    X(GLenum, GetError, (void))                                                                             \
    X(const GLubyte*, GetString, (GLenum name))                                                             \
    X(void, GenTextures, (GLsizei n, GLuint * textures))                                                    \
    X(void, DeleteTextures, (GLsizei n, const GLuint* textures))                                            \
    X(void, BindTexture, (GLenum target, GLuint texture))                                                   \
    X(void, ActiveTexture, (GLenum texture))                                                                \
    X(void, TexParameteri, (GLenum target, GLenum pname, GLint param))                                      \
    X(void, TexImage2D,                                                                                     \
      (GLenum target, GLint level, GLint internalformat, GLsizei w, GLsizei h, GLint border, GLenum format, \
       GLenum type, const void* pixels))                                                                    \
    X(GLuint, CreateShader, (GLenum type))                                                                  \
    X(void, ShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* len))    \
    X(void, CompileShader, (GLuint shader))                                                                 \
    X(void, GetShaderiv, (GLuint shader, GLenum pname, GLint * params))                                     \
    X(void, GetShaderInfoLog, (GLuint shader, GLsizei max, GLsizei * length, GLchar * log))                 \
    X(void, DeleteShader, (GLuint shader))                                                                  \
    X(GLuint, CreateProgram, (void))                                                                        \
    X(void, AttachShader, (GLuint program, GLuint shader))                                                  \
    X(void, BindAttribLocation, (GLuint program, GLuint index, const GLchar* name))                         \
    X(void, LinkProgram, (GLuint program))                                                                  \
    X(void, GetProgramiv, (GLuint program, GLenum pname, GLint * params))                                   \
    X(void, GetProgramInfoLog, (GLuint program, GLsizei max, GLsizei * length, GLchar * log))               \
    X(void, UseProgram, (GLuint program))                                                                   \
    X(void, DeleteProgram, (GLuint program))                                                                \
    X(GLint, GetUniformLocation, (GLuint program, const GLchar* name))                                      \
    X(void, Uniform1i, (GLint loc, GLint v))                                                                \
    X(void, Uniform1f, (GLint loc, GLfloat v))                                                              \
    X(void, Uniform2f, (GLint loc, GLfloat a, GLfloat b))                                                   \
    X(void, Uniform3f, (GLint loc, GLfloat a, GLfloat b, GLfloat c))                                        \
    X(void, Uniform4fv, (GLint loc, GLsizei count, const GLfloat* v))                                       \
    X(void, UniformMatrix4fv, (GLint loc, GLsizei count, GLboolean transpose, const GLfloat* v))            \
    X(void, GenBuffers, (GLsizei n, GLuint * buffers))                                                      \
    X(void, DeleteBuffers, (GLsizei n, const GLuint* buffers))                                              \
    X(void, BindBuffer, (GLenum target, GLuint buffer))                                                     \
    X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage))                   \
    X(void, GenVertexArrays, (GLsizei n, GLuint * arrays))                                                  \
    X(void, DeleteVertexArrays, (GLsizei n, const GLuint* arrays))                                          \
    X(void, BindVertexArray, (GLuint array))                                                                \
    X(void, EnableVertexAttribArray, (GLuint index))                                                        \
    X(void, VertexAttribPointer,                                                                            \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer))   \
    X(void, VertexAttribDivisor, (GLuint index, GLuint divisor))                                            \
    X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count))                                          \
    X(void, DrawElementsInstanced,                                                                          \
      (GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instances))

// Calls go through an instance, as in gl.Clear(mask), so code that draws needs a Gl that was
// loaded. Calling a member that is still null is undefined behaviour, so after load returns false
// the table must not be used, even though the members before the missing one are already set. The
// pointers belong with the context that was current while they were loaded: on some platforms
// another context may need other addresses, so load again after replacing it. load does not touch
// es; it has to be set separately to match the kind of context created.
struct Gl {
// Turns an entry into a null function pointer member. For example, X(void, Clear, (GLbitfield
// mask)) becomes void(GLAPIENTRY* Clear)(GLbitfield mask) = nullptr, and the loader looks the same
// entry up as "glClear". GLAPIENTRY is the calling convention of the OpenGL library, which differs
// from the default on 32-bit Windows; it has to match the cast in load, or calls would corrupt the
// stack there.
#define HOLDOUT_GL_MEMBER(ret, name, params) ret(GLAPIENTRY* name) params = nullptr;
    // The members come out in list order. The helper macro is undefined straight afterwards, so
    // that it does not leak into the files that include this header.
    HOLDOUT_GL_FUNCTIONS(HOLDOUT_GL_MEMBER)
#undef HOLDOUT_GL_MEMBER

    bool es = false;  // an OpenGL ES 3.0 context (shaders take "#version 300 es")

    // Loads every function through SDL_GL_GetProcAddress; on failure names the missing one.
    bool load(std::string* error);
};

}  // namespace holdout::frontend

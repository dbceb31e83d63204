#pragma once
// The GL ES 2.0 entry points the engine and the game use, as one list:
// X(return type, wrapper name, GL suffix, (parameters), (arguments)).
// Adding an entry point here adds it to the dispatch table, the loader
// and the null GL at once.
#define ENG_GL_FUNCTIONS(X)                                                                                 \
    X(void, activeTexture, ActiveTexture, (GLenum texture), (texture))                                      \
    X(void, attachShader, AttachShader, (GLuint program, GLuint shader), (program, shader))                 \
    X(void, bindAttribLocation, BindAttribLocation, (GLuint program, GLuint index, const GLchar* name),     \
      (program, index, name))                                                                               \
    X(void, bindBuffer, BindBuffer, (GLenum target, GLuint buffer), (target, buffer))                       \
    X(void, bindFramebuffer, BindFramebuffer, (GLenum target, GLuint fb), (target, fb))                     \
    X(void, bindRenderbuffer, BindRenderbuffer, (GLenum target, GLuint rb), (target, rb))                   \
    X(void, bindTexture, BindTexture, (GLenum target, GLuint texture), (target, texture))                   \
    X(void, blendEquation, BlendEquation, (GLenum mode), (mode))                                            \
    X(void, blendFunc, BlendFunc, (GLenum src, GLenum dst), (src, dst))                                     \
    X(void, blendFuncSeparate, BlendFuncSeparate, (GLenum srcRgb, GLenum dstRgb, GLenum srcA, GLenum dstA), \
      (srcRgb, dstRgb, srcA, dstA))                                                                         \
    X(void, bufferData, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),       \
      (target, size, data, usage))                                                                          \
    X(void, bufferSubData, BufferSubData,                                                                   \
      (GLenum target, GLintptr offset, GLsizeiptr size, const void* data), (target, offset, size, data))    \
    X(GLenum, checkFramebufferStatus, CheckFramebufferStatus, (GLenum target), (target))                    \
    X(void, clear, Clear, (GLbitfield mask), (mask))                                                        \
    X(void, clearColor, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))             \
    X(void, clearDepthf, ClearDepthf, (GLfloat d), (d))                                                     \
    X(void, clearStencil, ClearStencil, (GLint s), (s))                                                     \
    X(void, colorMask, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))       \
    X(void, compileShader, CompileShader, (GLuint shader), (shader))                                        \
    X(GLuint, createProgram, CreateProgram, (), ())                                                         \
    X(GLuint, createShader, CreateShader, (GLenum type), (type))                                            \
    X(void, cullFace, CullFace, (GLenum mode), (mode))                                                      \
    X(void, deleteBuffers, DeleteBuffers, (GLsizei n, const GLuint* names), (n, names))                     \
    X(void, deleteFramebuffers, DeleteFramebuffers, (GLsizei n, const GLuint* names), (n, names))           \
    X(void, deleteProgram, DeleteProgram, (GLuint program), (program))                                      \
    X(void, deleteRenderbuffers, DeleteRenderbuffers, (GLsizei n, const GLuint* names), (n, names))         \
    X(void, deleteShader, DeleteShader, (GLuint shader), (shader))                                          \
    X(void, deleteTextures, DeleteTextures, (GLsizei n, const GLuint* names), (n, names))                   \
    X(void, depthFunc, DepthFunc, (GLenum func), (func))                                                    \
    X(void, depthMask, DepthMask, (GLboolean flag), (flag))                                                 \
    X(void, disable, Disable, (GLenum cap), (cap))                                                          \
    X(void, disableVertexAttribArray, DisableVertexAttribArray, (GLuint index), (index))                    \
    X(void, drawArrays, DrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))        \
    X(void, drawElements, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),     \
      (mode, count, type, indices))                                                                         \
    X(void, enable, Enable, (GLenum cap), (cap))                                                            \
    X(void, enableVertexAttribArray, EnableVertexAttribArray, (GLuint index), (index))                      \
    X(void, finish, Finish, (), ())                                                                         \
    X(void, flush, Flush, (), ())                                                                           \
    X(void, framebufferRenderbuffer, FramebufferRenderbuffer,                                               \
      (GLenum target, GLenum attachment, GLenum rbTarget, GLuint rb), (target, attachment, rbTarget, rb))   \
    X(void, framebufferTexture2D, FramebufferTexture2D,                                                     \
      (GLenum target, GLenum attachment, GLenum texTarget, GLuint texture, GLint level),                    \
      (target, attachment, texTarget, texture, level))                                                      \
    X(void, frontFace, FrontFace, (GLenum mode), (mode))                                                    \
    X(void, genBuffers, GenBuffers, (GLsizei n, GLuint * names), (n, names))                                \
    X(void, generateMipmap, GenerateMipmap, (GLenum target), (target))                                      \
    X(void, genFramebuffers, GenFramebuffers, (GLsizei n, GLuint * names), (n, names))                      \
    X(void, genRenderbuffers, GenRenderbuffers, (GLsizei n, GLuint * names), (n, names))                    \
    X(void, genTextures, GenTextures, (GLsizei n, GLuint * names), (n, names))                              \
    X(GLint, getAttribLocation, GetAttribLocation, (GLuint program, const GLchar* name), (program, name))   \
    X(GLenum, getError, GetError, (), ())                                                                   \
    X(void, getFloatv, GetFloatv, (GLenum pname, GLfloat * data), (pname, data))                            \
    X(void, getIntegerv, GetIntegerv, (GLenum pname, GLint * data), (pname, data))                          \
    X(void, getProgramiv, GetProgramiv, (GLuint program, GLenum pname, GLint * params),                     \
      (program, pname, params))                                                                             \
    X(void, getProgramInfoLog, GetProgramInfoLog,                                                           \
      (GLuint program, GLsizei bufSize, GLsizei * length, GLchar * log), (program, bufSize, length, log))   \
    X(void, getShaderiv, GetShaderiv, (GLuint shader, GLenum pname, GLint * params),                        \
      (shader, pname, params))                                                                              \
    X(void, getShaderInfoLog, GetShaderInfoLog,                                                             \
      (GLuint shader, GLsizei bufSize, GLsizei * length, GLchar * log), (shader, bufSize, length, log))     \
    X(const GLubyte*, getString, GetString, (GLenum name), (name))                                          \
    X(GLint, getUniformLocation, GetUniformLocation, (GLuint program, const GLchar* name), (program, name)) \
    X(GLboolean, isEnabled, IsEnabled, (GLenum cap), (cap))                                                 \
    X(void, lineWidth, LineWidth, (GLfloat width), (width))                                                 \
    X(void, linkProgram, LinkProgram, (GLuint program), (program))                                          \
    X(void, pixelStorei, PixelStorei, (GLenum pname, GLint param), (pname, param))                          \
    X(void, readPixels, ReadPixels,                                                                         \
      (GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels),                   \
      (x, y, w, h, format, type, pixels))                                                                   \
    X(void, renderbufferStorage, RenderbufferStorage, (GLenum target, GLenum format, GLsizei w, GLsizei h), \
      (target, format, w, h))                                                                               \
    X(void, scissor, Scissor, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                       \
    X(void, shaderSource, ShaderSource,                                                                     \
      (GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths),                   \
      (shader, count, strings, lengths))                                                                    \
    X(void, stencilFunc, StencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask))             \
    X(void, stencilMask, StencilMask, (GLuint mask), (mask))                                                \
    X(void, stencilOp, StencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))          \
    X(void, texImage2D, TexImage2D,                                                                         \
      (GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLint border, GLenum format, \
       GLenum type, const void* pixels),                                                                    \
      (target, level, internalFormat, w, h, border, format, type, pixels))                                  \
    X(void, texParameteri, TexParameteri, (GLenum target, GLenum pname, GLint param),                       \
      (target, pname, param))                                                                               \
    X(void, texSubImage2D, TexSubImage2D,                                                                   \
      (GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type,      \
       const void* pixels),                                                                                 \
      (target, level, x, y, w, h, format, type, pixels))                                                    \
    X(void, uniform1f, Uniform1f, (GLint loc, GLfloat v0), (loc, v0))                                       \
    X(void, uniform1fv, Uniform1fv, (GLint loc, GLsizei count, const GLfloat* v), (loc, count, v))          \
    X(void, uniform1i, Uniform1i, (GLint loc, GLint v0), (loc, v0))                                         \
    X(void, uniform1iv, Uniform1iv, (GLint loc, GLsizei count, const GLint* v), (loc, count, v))            \
    X(void, uniform2f, Uniform2f, (GLint loc, GLfloat v0, GLfloat v1), (loc, v0, v1))                       \
    X(void, uniform2fv, Uniform2fv, (GLint loc, GLsizei count, const GLfloat* v), (loc, count, v))          \
    X(void, uniform2iv, Uniform2iv, (GLint loc, GLsizei count, const GLint* v), (loc, count, v))            \
    X(void, uniform3f, Uniform3f, (GLint loc, GLfloat v0, GLfloat v1, GLfloat v2), (loc, v0, v1, v2))       \
    X(void, uniform3fv, Uniform3fv, (GLint loc, GLsizei count, const GLfloat* v), (loc, count, v))          \
    X(void, uniform3iv, Uniform3iv, (GLint loc, GLsizei count, const GLint* v), (loc, count, v))            \
    X(void, uniform4f, Uniform4f, (GLint loc, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3),              \
      (loc, v0, v1, v2, v3))                                                                                \
    X(void, uniform4fv, Uniform4fv, (GLint loc, GLsizei count, const GLfloat* v), (loc, count, v))          \
    X(void, uniform4iv, Uniform4iv, (GLint loc, GLsizei count, const GLint* v), (loc, count, v))            \
    X(void, uniformMatrix2fv, UniformMatrix2fv,                                                             \
      (GLint loc, GLsizei count, GLboolean transpose, const GLfloat* v), (loc, count, transpose, v))        \
    X(void, uniformMatrix3fv, UniformMatrix3fv,                                                             \
      (GLint loc, GLsizei count, GLboolean transpose, const GLfloat* v), (loc, count, transpose, v))        \
    X(void, uniformMatrix4fv, UniformMatrix4fv,                                                             \
      (GLint loc, GLsizei count, GLboolean transpose, const GLfloat* v), (loc, count, transpose, v))        \
    X(void, useProgram, UseProgram, (GLuint program), (program))                                            \
    X(void, vertexAttribPointer, VertexAttribPointer,                                                       \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer),   \
      (index, size, type, normalized, stride, pointer))                                                     \
    X(void, viewport, Viewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))

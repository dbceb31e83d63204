/*
 * Imitates a GL ES 2.0 driver in plain memory, so that drawing code runs without a context and its
 * calls can be examined afterwards. Each stub counts its call through G and then updates the one
 * shared NullGl object, which holds the objects, bindings and enabled state. Draw calls render
 * nothing; they store a snapshot of the state at that moment. Linking scans the shader text for
 * declarations, so that location queries and uniform writes work on the names really used.
 * nullDispatch hands all the stubs to the dispatch table.
 */
#include "eng/gl/NullGl.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace eng::gl {

NullGl& NullGl::instance() {
    // Never destroyed: caches release their textures while static objects are torn down.
    static NullGl* gl = new NullGl();
    return *gl;
}

// Returns to the state of a fresh context, including GL's default blend factors of one and zero.
// Names start over at 1, so a name kept from before the reset may come to mean a new object.
void NullGl::reset() {
    buffers.clear();
    textures.clear();
    shaders.clear();
    programs.clear();
    framebuffers.clear();
    renderbuffers.clear();
    currentProgram = arrayBuffer = elementBuffer = framebuffer = renderbuffer = 0;
    activeUnit = 0;
    boundTextures.fill(0);
    enabledCaps.clear();
    enabledAttribs.clear();
    blendSrc = GL_ONE;
    blendDst = GL_ZERO;
    std::fill(std::begin(viewport), std::end(viewport), 0);
    draws.clear();
    drawCalls = 0;
    m_calls.fill(0);
    m_nextName = 1;
}

// Goes from program to uniform name to location to stored value. The result is empty if any step
// fails, which includes a uniform that exists but was not set since the last link. Integer
// uniforms come back as floats.
std::vector<float> NullGl::uniformValue(GLuint program, const std::string& name) const {
    auto p = programs.find(program);
    if (p == programs.end()) return {};
    auto u = p->second.uniforms.find(name);
    if (u == p->second.uniforms.end()) return {};
    auto v = p->second.uniformValues.find(u->second);
    return v == p->second.uniformValues.end() ? std::vector<float>{} : v->second;
}

void NullGl::recordDraw(GLenum mode, GLsizei n) {
    ++drawCalls;
    // The list stops growing at kMaxDraws, while drawCalls goes on counting; the two differ in a
    // long run.
    if (draws.size() >= kMaxDraws) return;
    Draw d;
    d.mode = mode;
    d.count = n;
    d.program = currentProgram;
    // Only unit 0 is recorded, whichever unit is active at the time of the draw.
    d.texture = boundTextures[0];
    d.blend = enabledCaps.count(GL_BLEND) != 0;
    d.blendSrc = blendSrc;
    d.blendDst = blendDst;
    d.stencilTest = enabledCaps.count(GL_STENCIL_TEST) != 0;
    d.framebuffer = framebuffer;
    d.arrayBuffer = arrayBuffer;
    d.elementBuffer = elementBuffer;
    // One bit per enabled attribute: indices 0 and 2 give 1 + 4 = 5. Indices from 32 up are left
    // out, because shifting a 32-bit value that far is undefined.
    for (GLuint index : enabledAttribs)
        if (index < 32) d.attribs |= 1u << index;
    draws.push_back(d);
}

namespace {

// Names declared with `qualifier` ("uniform", "attribute") in GLSL source.
std::vector<std::string> declaredNames(const std::string& source, const char* qualifier) {
    // Splits the source into identifiers and commas and looks at them one statement at a time. For
    // "uniform mediump vec2 a, b[4];" the precision and the type are skipped and the result is a
    // and b.
    std::vector<std::string> names;
    std::vector<std::string> tokens;
    // Runs at the end of a statement and empties the token list even when the qualifier is absent;
    // otherwise words of one statement would be read as names in the next.
    auto flush = [&] {
        auto q = std::find(tokens.begin(), tokens.end(), qualifier);
        if (q != tokens.end()) {
            auto it = q + 1;
            while (it != tokens.end() && (*it == "lowp" || *it == "mediump" || *it == "highp"))
                ++it;
            // One token is taken to be the type, and what follows it are names with commas between
            // them.
            if (it != tokens.end()) ++it;  // the type
            for (; it != tokens.end(); ++it) {
                if (*it != ",") names.push_back(*it);
            }
        }
        tokens.clear();
    };
    size_t i = 0;
    while (i < source.size()) {
        char c = source[i];
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
            while (i < source.size() && source[i] != '\n')
                ++i;
        } else if (c == '#') {
            // Directive lines are dropped without being evaluated, so declarations in both
            // branches of an #if are found.
            while (i < source.size() && source[i] != '\n')
                ++i;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t start = i;
            while (i < source.size() &&
                   (std::isalnum(static_cast<unsigned char>(source[i])) || source[i] == '_'))
                ++i;
            tokens.push_back(source.substr(start, i - start));
        } else if (c == '[') {
            while (i < source.size() && source[i] != ']')
                ++i;  // array sizes are not names
            ++i;
        } else {
            // Braces end a statement as well, so the words of a function header or body do not run
            // into a declaration that follows.
            if (c == ';' || c == '{' || c == '}') flush();
            if (c == ',') tokens.push_back(",");
            ++i;
        }
    }
    return names;
}

}  // namespace

// Rebuilds the name tables of a program from the shaders attached to it. Earlier results go first,
// so relinking also forgets the uniform values set before; locations requested through
// bindAttribLocation are kept and applied again.
void NullGl::link(GLuint program) {
    auto p = programs.find(program);
    if (p == programs.end()) return;
    Program& prog = p->second;
    bool hasVertex = false, hasFragment = false, compiled = true;
    prog.attribs.clear();
    prog.uniforms.clear();
    prog.uniformValues.clear();
    GLint nextUniform = 0;
    for (GLuint s : prog.shaders) {
        auto sh = shaders.find(s);
        // A shader deleted before the link no longer has an entry and adds neither names nor a
        // stage, so shaders must still exist at this point.
        if (sh == shaders.end()) continue;
        compiled = compiled && sh->second.compiled;
        hasVertex = hasVertex || sh->second.type == GL_VERTEX_SHADER;
        hasFragment = hasFragment || sh->second.type == GL_FRAGMENT_SHADER;
        for (auto& name : declaredNames(sh->second.source, "uniform")) {
            // A uniform declared in both stages gets a single location. If the vertex shader
            // declares a and the fragment shader declares a and b, then a is 0 and b is 1.
            if (!prog.uniforms.count(name)) prog.uniforms[name] = nextUniform++;
        }
        if (sh->second.type == GL_VERTEX_SHADER) {
            // Here -1 marks an attribute without a location yet; the two passes below replace it.
            for (auto& name : declaredNames(sh->second.source, "attribute"))
                prog.attribs[name] = -1;
        }
    }
    // Needs both stages and no shader that failed to compile. The name tables are filled either
    // way, but the location queries return -1 until this is true.
    prog.linked = hasVertex && hasFragment && compiled;
    // Bound attributes keep their location; the others take the lowest free ones.
    std::set<GLint> used;
    // Bound locations have to be collected before any free one is handed out, or an unbound
    // attribute could take a number that was asked for. With one attribute bound to 1, two unbound
    // ones get 0 and 2. Bindings for names the shader does not declare have no effect.
    for (auto& [name, loc] : prog.attribs) {
        auto b = prog.boundAttribs.find(name);
        if (b != prog.boundAttribs.end()) {
            loc = static_cast<GLint>(b->second);
            used.insert(loc);
        }
    }
    GLint next = 0;
    for (auto& [name, loc] : prog.attribs) {
        if (loc >= 0) continue;
        while (used.count(next))
            ++next;
        loc = next;
        used.insert(next);
    }
}

namespace nullimpl {

using Fn = NullGl::Fn;

// Each stub passes through here once, directly or through a helper, which keeps the call counts
// exact. A new stub has to do the same.
NullGl& G(Fn fn) {
    NullGl& g = NullGl::instance();
    g.count(fn);
    return g;
}

// The add callback creates the object's entry right away, so a generated name is known before it
// is first bound. With n of zero or less only the call is counted.
void genNames(Fn fn, GLsizei n, GLuint* names, auto&& add) {
    NullGl& g = G(fn);
    for (GLsizei i = 0; i < n; ++i) {
        names[i] = g.nextName();
        add(g, names[i]);
    }
}

// Stores n floats for the current program. Location -1 is ignored, as in GL, so callers need not
// check for a uniform that was not found; without a known current program the value is dropped as
// well. Each write replaces the whole stored value, even when the new one is shorter.
void setUniform(Fn fn, GLint loc, const float* v, size_t n) {
    NullGl& g = G(fn);
    auto p = g.programs.find(g.currentProgram);
    if (p == g.programs.end() || loc < 0) return;
    p->second.uniformValues[loc].assign(v, v + n);
}

// Converts to floats so that all uniforms share one store. It leaves the counting to setUniform,
// since calling G here would count the call twice. At most 16 components are kept: five ivec4
// values are 20 integers, of which the first 16 are stored.
void setUniformI(Fn fn, GLint loc, const GLint* v, size_t n) {
    float f[16];
    n = std::min<size_t>(n, 16);
    for (size_t i = 0; i < n; ++i)
        f[i] = static_cast<float>(v[i]);
    setUniform(fn, loc, f, n);
}

// Returns a reference so that bindBuffer can assign through it and the upload stubs can read from
// it. Any target other than the element array uses the array slot.
GLuint& bufferBinding(NullGl& g, GLenum target) {
    return target == GL_ELEMENT_ARRAY_BUFFER ? g.elementBuffer : g.arrayBuffer;
}

// Turns the enum into an index, so GL_TEXTURE2 becomes 2. The range is not checked here; the
// texture stubs compare it with the size of boundTextures before indexing.
void GL_APIENTRY activeTexture(GLenum texture) { G(Fn::ActiveTexture).activeUnit = texture - GL_TEXTURE0; }
void GL_APIENTRY attachShader(GLuint program, GLuint shader) {
    NullGl& g = G(Fn::AttachShader);
    auto p = g.programs.find(program);
    if (p != g.programs.end()) p->second.shaders.push_back(shader);
}
// Only remembers the wish; it takes effect at the next link, as in GL.
void GL_APIENTRY bindAttribLocation(GLuint program, GLuint index, const GLchar* name) {
    NullGl& g = G(Fn::BindAttribLocation);
    auto p = g.programs.find(program);
    if (p != g.programs.end()) p->second.boundAttribs[name] = index;
}
void GL_APIENTRY bindBuffer(GLenum target, GLuint buffer) {
    NullGl& g = G(Fn::BindBuffer);
    bufferBinding(g, target) = buffer;
    // Creates the entry for a name that did not come from genBuffers, which ES 2.0 permits. Name 0
    // means unbinding and gets no entry.
    if (buffer) g.buffers[buffer];
}
void GL_APIENTRY bindFramebuffer(GLenum, GLuint fb) { G(Fn::BindFramebuffer).framebuffer = fb; }
void GL_APIENTRY bindRenderbuffer(GLenum, GLuint rb) { G(Fn::BindRenderbuffer).renderbuffer = rb; }
void GL_APIENTRY bindTexture(GLenum, GLuint texture) {
    NullGl& g = G(Fn::BindTexture);
    if (g.activeUnit < g.boundTextures.size()) g.boundTextures[g.activeUnit] = texture;
}
void GL_APIENTRY blendEquation(GLenum) { G(Fn::BlendEquation); }
void GL_APIENTRY blendFunc(GLenum src, GLenum dst) {
    NullGl& g = G(Fn::BlendFunc);
    g.blendSrc = src;
    g.blendDst = dst;
}
// Only the colour factors are kept, so recorded draws do not show separate alpha factors.
void GL_APIENTRY blendFuncSeparate(GLenum src, GLenum dst, GLenum, GLenum) {
    NullGl& g = G(Fn::BlendFuncSeparate);
    g.blendSrc = src;
    g.blendDst = dst;
}
void GL_APIENTRY bufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    NullGl& g = G(Fn::BufferData);
    GLuint name = bufferBinding(g, target);
    // With nothing bound there is no buffer to fill, and the upload is ignored.
    if (!name) return;
    auto& b = g.buffers[name];
    b.usage = usage;
    b.data.resize(static_cast<size_t>(size));
    // Null data only sets the size, the usual way to reserve storage that bufferSubData fills
    // later.
    if (data && size > 0) std::memcpy(b.data.data(), data, static_cast<size_t>(size));
}
void GL_APIENTRY bufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    NullGl& g = G(Fn::BufferSubData);
    GLuint name = bufferBinding(g, target);
    if (!name || !data || offset < 0 || size < 0) return;
    auto& b = g.buffers[name];
    // The range must fit the size set by bufferData, and a write that does not fit is dropped
    // whole. In a 64-byte buffer, 16 bytes at offset 48 are accepted and 17 are not. The drop is
    // silent, since getError does not report it.
    if (static_cast<size_t>(offset + size) > b.data.size()) return;  // GL_INVALID_VALUE
    std::memcpy(b.data.data() + offset, data, static_cast<size_t>(size));
}
GLenum GL_APIENTRY checkFramebufferStatus(GLenum) {
    G(Fn::CheckFramebufferStatus);
    // Any framebuffer counts as complete, so code that sets up render targets carries on.
    return GL_FRAMEBUFFER_COMPLETE;
}
void GL_APIENTRY clear(GLbitfield) { G(Fn::Clear); }
void GL_APIENTRY clearColor(GLfloat, GLfloat, GLfloat, GLfloat) { G(Fn::ClearColor); }
void GL_APIENTRY clearDepthf(GLfloat) { G(Fn::ClearDepthf); }
void GL_APIENTRY clearStencil(GLint) { G(Fn::ClearStencil); }
void GL_APIENTRY colorMask(GLboolean, GLboolean, GLboolean, GLboolean) { G(Fn::ColorMask); }
void GL_APIENTRY compileShader(GLuint shader) {
    NullGl& g = G(Fn::CompileShader);
    auto s = g.shaders.find(shader);
    // A shader compiles when its text contains "main" anywhere. Source without that word is
    // therefore a simple way to get a failed compile, and with it a failed link.
    if (s != g.shaders.end()) s->second.compiled = s->second.source.find("main") != std::string::npos;
}
GLuint GL_APIENTRY createProgram() {
    NullGl& g = G(Fn::CreateProgram);
    GLuint name = g.nextName();
    g.programs[name];
    return name;
}
GLuint GL_APIENTRY createShader(GLenum type) {
    NullGl& g = G(Fn::CreateShader);
    GLuint name = g.nextName();
    // The stage has to be stored now, because link uses it to tell vertex from fragment shaders.
    g.shaders[name].type = type;
    return name;
}
void GL_APIENTRY cullFace(GLenum) { G(Fn::CullFace); }
void GL_APIENTRY deleteBuffers(GLsizei n, const GLuint* names) {
    NullGl& g = G(Fn::DeleteBuffers);
    for (GLsizei i = 0; i < n; ++i) {
        g.buffers.erase(names[i]);
        // Deleting a bound buffer resets its binding to 0, as GL does; otherwise a later
        // bufferData would bring the deleted name back to life.
        if (g.arrayBuffer == names[i]) g.arrayBuffer = 0;
        if (g.elementBuffer == names[i]) g.elementBuffer = 0;
    }
}
void GL_APIENTRY deleteFramebuffers(GLsizei n, const GLuint* names) {
    NullGl& g = G(Fn::DeleteFramebuffers);
    for (GLsizei i = 0; i < n; ++i)
        g.framebuffers.erase(names[i]);
}
void GL_APIENTRY deleteProgram(GLuint program) { G(Fn::DeleteProgram).programs.erase(program); }
void GL_APIENTRY deleteRenderbuffers(GLsizei n, const GLuint* names) {
    NullGl& g = G(Fn::DeleteRenderbuffers);
    for (GLsizei i = 0; i < n; ++i)
        g.renderbuffers.erase(names[i]);
}
// The source goes at once, even while the shader is attached to a program, so delete shaders after
// linking.
void GL_APIENTRY deleteShader(GLuint shader) { G(Fn::DeleteShader).shaders.erase(shader); }
void GL_APIENTRY deleteTextures(GLsizei n, const GLuint* names) {
    NullGl& g = G(Fn::DeleteTextures);
    for (GLsizei i = 0; i < n; ++i) {
        g.textures.erase(names[i]);
        // The texture may be bound to several units, so all of them are searched.
        for (auto& t : g.boundTextures)
            if (t == names[i]) t = 0;
    }
}
void GL_APIENTRY depthFunc(GLenum) { G(Fn::DepthFunc); }
void GL_APIENTRY depthMask(GLboolean) { G(Fn::DepthMask); }
void GL_APIENTRY disable(GLenum cap) { G(Fn::Disable).enabledCaps.erase(cap); }
void GL_APIENTRY disableVertexAttribArray(GLuint index) {
    G(Fn::DisableVertexAttribArray).enabledAttribs.erase(index);
}
// The count is the one passed by the caller, here vertices and in drawElements indices.
void GL_APIENTRY drawArrays(GLenum mode, GLint, GLsizei count) { G(Fn::DrawArrays).recordDraw(mode, count); }
void GL_APIENTRY drawElements(GLenum mode, GLsizei count, GLenum, const void*) {
    G(Fn::DrawElements).recordDraw(mode, count);
}
void GL_APIENTRY enable(GLenum cap) { G(Fn::Enable).enabledCaps.insert(cap); }
void GL_APIENTRY enableVertexAttribArray(GLuint index) {
    G(Fn::EnableVertexAttribArray).enabledAttribs.insert(index);
}
void GL_APIENTRY finish() { G(Fn::Finish); }
void GL_APIENTRY flush() { G(Fn::Flush); }
void GL_APIENTRY framebufferRenderbuffer(GLenum, GLenum, GLenum, GLuint) { G(Fn::FramebufferRenderbuffer); }
void GL_APIENTRY framebufferTexture2D(GLenum, GLenum, GLenum, GLuint, GLint) { G(Fn::FramebufferTexture2D); }
void GL_APIENTRY frontFace(GLenum) { G(Fn::FrontFace); }
void GL_APIENTRY genBuffers(GLsizei n, GLuint* names) {
    genNames(Fn::GenBuffers, n, names, [](NullGl& g, GLuint name) { g.buffers[name]; });
}
void GL_APIENTRY generateMipmap(GLenum) { G(Fn::GenerateMipmap); }
void GL_APIENTRY genFramebuffers(GLsizei n, GLuint* names) {
    genNames(Fn::GenFramebuffers, n, names, [](NullGl& g, GLuint name) { g.framebuffers.insert(name); });
}
void GL_APIENTRY genRenderbuffers(GLsizei n, GLuint* names) {
    genNames(Fn::GenRenderbuffers, n, names, [](NullGl& g, GLuint name) { g.renderbuffers.insert(name); });
}
void GL_APIENTRY genTextures(GLsizei n, GLuint* names) {
    genNames(Fn::GenTextures, n, names, [](NullGl& g, GLuint name) { g.textures[name]; });
}
GLint GL_APIENTRY getAttribLocation(GLuint program, const GLchar* name) {
    NullGl& g = G(Fn::GetAttribLocation);
    auto p = g.programs.find(program);
    // An unlinked program gives -1, the same answer as for an unknown name.
    if (p == g.programs.end() || !p->second.linked) return -1;
    auto a = p->second.attribs.find(name);
    return a == p->second.attribs.end() ? -1 : a->second;
}
GLenum GL_APIENTRY getError() {
    G(Fn::GetError);
    // No stub raises an error, so error checks pass even where a call was ignored.
    return GL_NO_ERROR;
}
void GL_APIENTRY getFloatv(GLenum, GLfloat* data) {
    G(Fn::GetFloatv);
    if (data) *data = 0.0f;
}
void GL_APIENTRY getIntegerv(GLenum pname, GLint* data) {
    NullGl& g = G(Fn::GetIntegerv);
    if (!data) return;
    // State that is tracked is answered from the object, limits with fixed numbers, and anything
    // else with 0.
    switch (pname) {
        case GL_MAX_TEXTURE_SIZE:
            *data = 4096;
            break;
        case GL_STENCIL_BITS:
            *data = 8;
            break;
        case GL_CURRENT_PROGRAM:
            *data = static_cast<GLint>(g.currentProgram);
            break;
        case GL_FRAMEBUFFER_BINDING:
            *data = static_cast<GLint>(g.framebuffer);
            break;
        case GL_VIEWPORT:
            // Writes four integers, so data must have room for x, y, width and height; the other
            // cases write one.
            std::copy(std::begin(g.viewport), std::end(g.viewport), data);
            break;
        default:
            *data = 0;
    }
}
// Any query except the link status gives 0, also the log length, which matches the empty text from
// getProgramInfoLog. An unknown program reads as not linked. params must not be null.
void GL_APIENTRY getProgramiv(GLuint program, GLenum pname, GLint* params) {
    NullGl& g = G(Fn::GetProgramiv);
    auto p = g.programs.find(program);
    *params = (pname == GL_LINK_STATUS && p != g.programs.end() && p->second.linked) ? GL_TRUE : 0;
}
void GL_APIENTRY getProgramInfoLog(GLuint, GLsizei bufSize, GLsizei* length, GLchar* log) {
    G(Fn::GetProgramInfoLog);
    if (length) *length = 0;
    if (log && bufSize > 0) log[0] = '\0';
}
// Works like getProgramiv, with the compile status as the one query that can be true.
void GL_APIENTRY getShaderiv(GLuint shader, GLenum pname, GLint* params) {
    NullGl& g = G(Fn::GetShaderiv);
    auto s = g.shaders.find(shader);
    *params = (pname == GL_COMPILE_STATUS && s != g.shaders.end() && s->second.compiled) ? GL_TRUE : 0;
}
void GL_APIENTRY getShaderInfoLog(GLuint, GLsizei bufSize, GLsizei* length, GLchar* log) {
    G(Fn::GetShaderInfoLog);
    if (length) *length = 0;
    if (log && bufSize > 0) log[0] = '\0';
}
const GLubyte* GL_APIENTRY getString(GLenum name) {
    G(Fn::GetString);
    // Vendor and version queries get this text too, so code that reads a version number finds
    // none. The strings are static, and the returned pointer stays valid.
    static const char* const kRenderer = "null GL";
    static const char* const kEmpty = "";
    return reinterpret_cast<const GLubyte*>(name == GL_EXTENSIONS ? kEmpty : kRenderer);
}
GLint GL_APIENTRY getUniformLocation(GLuint program, const GLchar* name) {
    NullGl& g = G(Fn::GetUniformLocation);
    auto p = g.programs.find(program);
    if (p == g.programs.end() || !p->second.linked) return -1;
    auto u = p->second.uniforms.find(name);
    return u == p->second.uniforms.end() ? -1 : u->second;
}
GLboolean GL_APIENTRY isEnabled(GLenum cap) {
    return G(Fn::IsEnabled).enabledCaps.count(cap) ? GL_TRUE : GL_FALSE;
}
void GL_APIENTRY lineWidth(GLfloat) { G(Fn::LineWidth); }
void GL_APIENTRY linkProgram(GLuint program) { G(Fn::LinkProgram).link(program); }
void GL_APIENTRY pixelStorei(GLenum, GLint) { G(Fn::PixelStorei); }
void GL_APIENTRY readPixels(GLint, GLint, GLsizei w, GLsizei h, GLenum, GLenum, void* pixels) {
    G(Fn::ReadPixels);
    // Fills the result with zeros at four bytes per pixel, whatever format and type ask for; a 10
    // x 10 read needs a 400-byte buffer. The sizes are widened before multiplying so that large
    // ones do not overflow an int.
    if (pixels && w > 0 && h > 0) std::memset(pixels, 0, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
}
void GL_APIENTRY renderbufferStorage(GLenum, GLenum, GLsizei, GLsizei) { G(Fn::RenderbufferStorage); }
void GL_APIENTRY scissor(GLint, GLint, GLsizei, GLsizei) { G(Fn::Scissor); }
void GL_APIENTRY shaderSource(GLuint shader, GLsizei count, const GLchar* const* strings,
                              const GLint* lengths) {
    NullGl& g = G(Fn::ShaderSource);
    auto s = g.shaders.find(shader);
    if (s == g.shaders.end()) return;
    // New source replaces the old one, but the compile status stays as it was until compileShader
    // runs again.
    s->second.source.clear();
    for (GLsizei i = 0; i < count; ++i) {
        // Without lengths, or with a negative one, the string must end in a null character;
        // otherwise exactly that many bytes are taken.
        if (lengths && lengths[i] >= 0)
            s->second.source.append(strings[i], static_cast<size_t>(lengths[i]));
        else
            s->second.source.append(strings[i]);
    }
}
void GL_APIENTRY stencilFunc(GLenum, GLint, GLuint) { G(Fn::StencilFunc); }
void GL_APIENTRY stencilMask(GLuint) { G(Fn::StencilMask); }
void GL_APIENTRY stencilOp(GLenum, GLenum, GLenum) { G(Fn::StencilOp); }
void GL_APIENTRY texImage2D(GLenum, GLint level, GLint, GLsizei w, GLsizei h, GLint, GLenum format, GLenum,
                            const void*) {
    NullGl& g = G(Fn::TexImage2D);
    GLuint name = g.activeUnit < g.boundTextures.size() ? g.boundTextures[g.activeUnit] : 0;
    // Mipmap levels above 0 are not recorded, so width and height remain those of the base image.
    // The pixels are not kept, only the size, the format and the number of uploads.
    if (!name || level != 0) return;
    auto& t = g.textures[name];
    t.width = w;
    t.height = h;
    t.format = format;
    ++t.uploads;
}
void GL_APIENTRY texParameteri(GLenum, GLenum pname, GLint param) {
    NullGl& g = G(Fn::TexParameteri);
    GLuint name = g.activeUnit < g.boundTextures.size() ? g.boundTextures[g.activeUnit] : 0;
    if (name) g.textures[name].params[pname] = param;
}
void GL_APIENTRY texSubImage2D(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*) {
    NullGl& g = G(Fn::TexSubImage2D);
    GLuint name = g.activeUnit < g.boundTextures.size() ? g.boundTextures[g.activeUnit] : 0;
    // Counts as an upload at any level, and the region is not compared with the texture's size.
    if (name) ++g.textures[name].uploads;
}
void GL_APIENTRY uniform1f(GLint loc, GLfloat v0) { setUniform(Fn::Uniform1f, loc, &v0, 1); }
void GL_APIENTRY uniform1fv(GLint loc, GLsizei n, const GLfloat* v) {
    setUniform(Fn::Uniform1fv, loc, v, size_t(n));
}
void GL_APIENTRY uniform1i(GLint loc, GLint v0) { setUniformI(Fn::Uniform1i, loc, &v0, 1); }
void GL_APIENTRY uniform1iv(GLint loc, GLsizei n, const GLint* v) {
    setUniformI(Fn::Uniform1iv, loc, v, size_t(n));
}
void GL_APIENTRY uniform2f(GLint loc, GLfloat v0, GLfloat v1) {
    const float v[] = {v0, v1};
    setUniform(Fn::Uniform2f, loc, v, 2);
}
// The count is in vectors and setUniform wants floats, so it is multiplied by the components:
// three vec2 values are 6 floats. The other vector stubs do the same with their own width.
void GL_APIENTRY uniform2fv(GLint loc, GLsizei n, const GLfloat* v) {
    setUniform(Fn::Uniform2fv, loc, v, 2 * size_t(n));
}
void GL_APIENTRY uniform2iv(GLint loc, GLsizei n, const GLint* v) {
    setUniformI(Fn::Uniform2iv, loc, v, 2 * size_t(n));
}
void GL_APIENTRY uniform3f(GLint loc, GLfloat v0, GLfloat v1, GLfloat v2) {
    const float v[] = {v0, v1, v2};
    setUniform(Fn::Uniform3f, loc, v, 3);
}
void GL_APIENTRY uniform3fv(GLint loc, GLsizei n, const GLfloat* v) {
    setUniform(Fn::Uniform3fv, loc, v, 3 * size_t(n));
}
void GL_APIENTRY uniform3iv(GLint loc, GLsizei n, const GLint* v) {
    setUniformI(Fn::Uniform3iv, loc, v, 3 * size_t(n));
}
void GL_APIENTRY uniform4f(GLint loc, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3) {
    const float v[] = {v0, v1, v2, v3};
    setUniform(Fn::Uniform4f, loc, v, 4);
}
void GL_APIENTRY uniform4fv(GLint loc, GLsizei n, const GLfloat* v) {
    setUniform(Fn::Uniform4fv, loc, v, 4 * size_t(n));
}
void GL_APIENTRY uniform4iv(GLint loc, GLsizei n, const GLint* v) {
    setUniformI(Fn::Uniform4iv, loc, v, 4 * size_t(n));
}
void GL_APIENTRY uniformMatrix2fv(GLint loc, GLsizei n, GLboolean, const GLfloat* v) {
    setUniform(Fn::UniformMatrix2fv, loc, v, 4 * size_t(n));
}
void GL_APIENTRY uniformMatrix3fv(GLint loc, GLsizei n, GLboolean, const GLfloat* v) {
    setUniform(Fn::UniformMatrix3fv, loc, v, 9 * size_t(n));
}
void GL_APIENTRY uniformMatrix4fv(GLint loc, GLsizei n, GLboolean, const GLfloat* v) {
    setUniform(Fn::UniformMatrix4fv, loc, v, 16 * size_t(n));
}
// The name is accepted unchecked; setUniform looks it up and ignores writes if there is no such
// program.
void GL_APIENTRY useProgram(GLuint program) { G(Fn::UseProgram).currentProgram = program; }
// The vertex layout is not kept; a recorded draw shows which attributes were enabled but not where
// their data lay.
void GL_APIENTRY vertexAttribPointer(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*) {
    G(Fn::VertexAttribPointer);
}
void GL_APIENTRY viewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    // Kept so that getIntegerv can return it to code that saves and restores the viewport.
    NullGl& g = G(Fn::Viewport);
    g.viewport[0] = x;
    g.viewport[1] = y;
    g.viewport[2] = w;
    g.viewport[3] = h;
}

}  // namespace nullimpl

namespace detail {
// Fills each slot with the stub of the same wrapper name, so a new entry in ENG_GL_FUNCTIONS does
// not compile until nullimpl has a stub with a matching signature. Only addresses are taken here;
// the NullGl object is not created until it is first used, so this can run during static
// initialisation.
Dispatch nullDispatch() {
    Dispatch d;
#define ENG_GL_NULL(ret, name, glname, params, args) d.name = &nullimpl::name;
    ENG_GL_FUNCTIONS(ENG_GL_NULL)
#undef ENG_GL_NULL
    return d;
}
}  // namespace detail

}  // namespace eng::gl

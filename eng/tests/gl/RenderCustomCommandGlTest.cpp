/*
 * Checks that nodes drawing with their own shader programs fit between ordinary sprite batches.
 * One node issues raw GL calls from a custom command's callback; the other hands its layout,
 * uniforms and geometry to a mesh command. Both build their program in the constructor, queue a
 * command from draw() and expose built(), which a test must assert before the node is drawn. The
 * tests put such a node between two sprites sharing a texture, then probe pixels inside and just
 * outside the quad, the sprites on both sides and the batch count.
 */
#include "GlTestSupport.h"
#include "eng/gl/Gl.h"
#include "eng/render/GLProgram.h"
#include "eng/render/RenderCommand.h"
#include "eng/render/Renderer.h"
#include "eng/render/Sprite.h"

using namespace eng;

namespace {

// Like a game effect that owns its shader: its own attribute location, its
// own uniform, client-side vertex data and a custom draw command.
class TintedQuad : public Node {
public:
    static TintedQuad* create(const Color4F& tint) {
        auto* q = new TintedQuad(tint);
        q->init();
        q->autorelease();
        return q;
    }
    ~TintedQuad() override {
        if (m_program) m_program->release();
    }
    // Only order, transform and flags are refreshed per draw; the callback stays as the
    // constructor set it. The renderer receives a pointer, so the command is a member and not a
    // local that would end with draw().
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override {
        m_command.init(getGlobalZOrder(), transform, flags);
        renderer->addCommand(&m_command);
    }
    bool built() const { return m_program != nullptr; }

private:
    // If compiling or linking fails the program is released and m_program stays null, which
    // built() reports and onDraw() takes as a reason to draw nothing. In the fragment shader
    // step() yields 1 over the whole quad, as the corners run from 0 to 1; it is there to make
    // a_corner an attribute in use.
    explicit TintedQuad(const Color4F& tint) : m_tint(tint) {
        auto* p = new GLProgram();
        const bool ok = p->initWithSources(R"(
attribute vec4 a_position;
attribute vec2 a_corner;
uniform mat4 u_MVPMatrix;
varying vec2 v_corner;
void main() { gl_Position = u_MVPMatrix * a_position; v_corner = a_corner; }
)",
                                           R"(
precision mediump float;
varying vec2 v_corner;
uniform vec4 u_tint;
void main() { gl_FragColor = u_tint * step(0.0, v_corner.x); }
)");
        // A location binding takes effect at the next link, so this has to come before link().
        p->bindAttribLocation("a_corner", 5);
        if (ok && p->link()) {
            p->updateUniforms();
            m_program = p;
        } else {
            p->release();
        }
        // The callback captures this; it is held by a member of the same node, so the two share a
        // lifetime.
        m_command.func = [this](const Mat4& mv, uint32_t) { onDraw(mv); };
    }
    void onDraw(const Mat4& mv) {
        if (!m_program) return;
        m_program->use();
        m_program->setUniformsForBuiltins(mv);
        m_program->setUniformLocationWith4f(m_program->getUniformLocation("u_tint"), m_tint.r, m_tint.g,
                                            m_tint.b, m_tint.a);
        // Strip order: (0,0), (20,0), (0,20), (20,20) makes two triangles that cover a 20 x 20
        // square.
        static const GLfloat positions[] = {0, 0, 0, 20, 0, 0, 0, 20, 0, 20, 20, 0};
        static const GLfloat corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
        // With a buffer bound, the pointers passed to vertexAttribPointer would be read as offsets
        // into it. Binding 0 makes GL read the client-side arrays, which are static and so still
        // valid at the draw call.
        gl::bindBuffer(GL_ARRAY_BUFFER, 0);
        gl::enableVertexAttribArray(0);
        gl::enableVertexAttribArray(5);
        gl::vertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, positions);
        gl::vertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, 0, corners);
        gl::disable(GL_BLEND);
        gl::drawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // Location 0 stays enabled and blending stays off, so the batch that follows must set up
        // the state it needs.
        gl::disableVertexAttribArray(5);
    }

    Color4F m_tint;
    GLProgram* m_program = nullptr;
    CustomCommand m_command;
};

// A 20 x 20 quad of its own layout (position, then a colour as a second attribute) through a mesh command.
class MeshQuad : public Node {
public:
    static MeshQuad* create() {
        auto* q = new MeshQuad();
        q->init();
        q->autorelease();
        return q;
    }
    ~MeshQuad() override {
        if (m_program) m_program->release();
    }
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override {
        // The program is passed on without a null check, which is why the test asserts built()
        // before the node joins the scene.
        m_command.init(getGlobalZOrder(), m_program, nullptr, BlendFunc::DISABLE, transform, flags);
        renderer->addCommand(&m_command);
    }
    bool built() const { return m_program != nullptr; }

private:
    MeshQuad() {
        auto* p = new GLProgram();
        const bool ok = p->initWithSources(R"(
attribute vec4 a_position;
attribute vec4 a_texCoord2;
uniform mat4 u_MVPMatrix;
varying vec4 v_colour;
void main() { gl_Position = u_MVPMatrix * a_position; v_colour = a_texCoord2; }
)",
                                           R"(
precision mediump float;
varying vec4 v_colour;
uniform float u_gain;
void main() { gl_FragColor = v_colour * u_gain; }
)");
        p->bindAttribLocation("a_texCoord2", 4);
        if (ok && p->link()) {
            p->updateUniforms();
            m_program = p;
        } else {
            p->release();
        }
        // An entry is location, number of floats and byte offset. Position takes bytes 0 to 15 and
        // colour 16 to 31, giving the stride of 32; a change here must be matched in kVertices and
        // in the location bound above.
        static constexpr MeshCommand::Attribute kLayout[] = {{0, 4, 0}, {4, 4, 16}};
        m_command.setLayout(kLayout, 32);
        // Linking sets uniforms to 0, and a gain of 0 would turn the quad black; 1 leaves the
        // vertex colour as it is.
        m_command.uniforms = [](GLProgram& program) {
            program.setUniformLocationWith1f(program.getUniformLocation("u_gain"), 1.f);
        };
        // Set once here and not in draw(), so that a second frame can draw from buffers already
        // filled.
        m_command.setGeometry(kVertices, 4, kIndices, 6);
    }

    // Eight floats a vertex: x, y, 0, 1, then opaque blue. The corners go round the square, so the
    // indices split it along the diagonal from vertex 0 to vertex 2.
    static constexpr float kVertices[] = {0,  0,  0, 1, 0, 0, 1, 1, 20, 0,  0, 1, 0, 0, 1, 1,
                                          20, 20, 0, 1, 0, 0, 1, 1, 0,  20, 0, 1, 0, 0, 1, 1};
    static constexpr uint16_t kIndices[] = {0, 1, 2, 0, 2, 3};
    GLProgram* m_program = nullptr;
    MeshCommand m_command;
};

class CustomDraw : public gltest::OffscreenFrame {};

}  // namespace

TEST_F(CustomDraw, OwnProgramDrawsAndTheBatchesAfterItStillDraw) {
    Sprite* before = Sprite::createWithTexture(solid({0, 255, 0, 255}, 8, 8));
    before->setPosition(5.f, 5.f);
    TintedQuad* quad = TintedQuad::create(Color4F{1.f, 0.f, 0.f, 1.f});
    ASSERT_TRUE(quad->built());
    quad->setPosition(30.f, 30.f);
    quad->setScale(1.5f);  // 30 points on screen: the command gets the node's transform
    // Same texture as `before`, so only the custom command separates the two batches.
    Sprite* after = Sprite::createWithTexture(before->getTexture());
    after->setPosition(58.f, 5.f);
    // Opaque green added to the black background is still (0, 255, 0), the colour probed below.
    after->setBlendFunc(BlendFunc::ADDITIVE);
    scene->addChild(before);
    scene->addChild(quad);
    scene->addChild(after);
    harness.runFrames(1);

    // The quad covers 30 to 30 + 20 * 1.5 = 60 on both axes, so 31 and 59 are just inside and 61
    // just outside.
    EXPECT_TRUE(gltest::near(pixel(31, 31), Color4B{255, 0, 0, 255}));
    EXPECT_TRUE(gltest::near(pixel(59, 59), Color4B{255, 0, 0, 255}));
    EXPECT_TRUE(gltest::near(pixel(61, 61), Color4B{0, 0, 0, 255}));
    EXPECT_TRUE(gltest::near(pixel(5, 5), Color4B{0, 255, 0, 255}));
    // Drawn after the command changed program, attributes and blending behind the renderer's back.
    EXPECT_TRUE(gltest::near(pixel(58, 5), Color4B{0, 255, 0, 255}));
    // The two sprites count as one batch each; the custom command adds none. A mesh command does
    // count, hence 3 in the next test.
    EXPECT_EQ(capture.renderer().getDrawnBatches(), 2u);
}

TEST_F(CustomDraw, MeshCommandDrawsItsBuffersAndTheSpritesAroundItStillDraw) {
    Sprite* before = Sprite::createWithTexture(solid({0, 255, 0, 255}, 8, 8));
    before->setPosition(5.f, 5.f);
    MeshQuad* quad = MeshQuad::create();
    ASSERT_TRUE(quad->built());
    quad->setPosition(30.f, 30.f);
    Sprite* after = Sprite::createWithTexture(before->getTexture());
    after->setPosition(58.f, 5.f);
    after->setBlendFunc(BlendFunc::ADDITIVE);
    scene->addChild(before);
    scene->addChild(quad);
    scene->addChild(after);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame == 0 ? "first frame: data sent" : "second frame: drawn from the kept buffers");
        harness.runFrames(1);
        // Unscaled, this quad ends at 30 + 20 = 50: 49 is inside, 51 outside.
        EXPECT_TRUE(gltest::near(pixel(31, 31), Color4B{0, 0, 255, 255}));
        EXPECT_TRUE(gltest::near(pixel(49, 49), Color4B{0, 0, 255, 255}));
        EXPECT_TRUE(gltest::near(pixel(51, 51), Color4B{0, 0, 0, 255}));
        EXPECT_TRUE(gltest::near(pixel(5, 5), Color4B{0, 255, 0, 255}));
        // Drawn after the mesh bound its buffers, attributes and blending through the cache.
        EXPECT_TRUE(gltest::near(pixel(58, 5), Color4B{0, 255, 0, 255}));
        EXPECT_EQ(capture.renderer().getDrawnBatches(), 3u);
    }
}

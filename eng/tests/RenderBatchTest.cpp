#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "eng/core/Layer.h"
#include "eng/core/Scene.h"
#include "eng/gl/NullGl.h"
#include "eng/render/ClippingNode.h"
#include "eng/render/GLProgram.h"
#include "eng/render/GLProgramCache.h"
#include "eng/render/GLProgramState.h"
#include "eng/render/Image.h"
#include "eng/render/Renderer.h"
#include "eng/render/Sprite.h"
#include "eng/render/SpriteFrame.h"
#include "eng/render/Texture2D.h"
#include "eng/render/TextureCache.h"
#include "eng/testkit/Harness.h"
#include "eng/testkit/RenderCapture.h"

using namespace eng;

namespace {

// Kept by the texture cache, so it outlives the frames of a test.
Texture2D* solidTexture(const Color4B& color, int size = 64) {
    // The number gives each call its own cache key, "solid-1", "solid-2" and so on. Two textures
    // of the same colour and size thus remain separate entries, which the batch-breaking tests
    // need.
    static int serial = 0;
    Image image;
    image.initFilled(size, size, color);
    return TextureCache::instance().addImage(image, "solid-" + std::to_string(++serial));
}

// Sets up an engine with an empty running scene for each test. Members are built in the order they
// are declared and capture takes the harness, so harness has to stay first.
class NullGlFrame : public ::testing::Test {
protected:
    testkit::Harness harness;
    testkit::RenderCapture capture{harness};
    Scene* scene = harness.runEmptyScene();

    // Runs one frame and returns the GL draw calls it made.
    int drawFrame() {
        // The records would otherwise add up over frames, including those of earlier tests in the
        // same process. References to g.draws taken by a test therefore describe only the latest
        // frame.
        gl::NullGl& g = gl::NullGl::instance();
        g.draws.clear();
        g.drawCalls = 0;
        harness.runFrames(1);
        return g.drawCalls;
    }

    // Names come in the order of drawing. Custom commands appear as empty strings, so positions in
    // the list match the draw records one to one.
    std::vector<std::string> drawnNames() const {
        std::vector<std::string> names;
        for (const DrawRecord& r : capture.lastFrameDraws())
            names.push_back(r.name);
        return names;
    }
};

// Queues one quad command of many quads, as a big particle system would.
class ManyQuads : public Node {
public:
    explicit ManyQuads(size_t count) : m_quads(count) {
        for (size_t i = 0; i < count; ++i) {
            // The x position starts again every 100 quads, so with 100 or more of them the union
            // stays 100 wide and 1 high, whatever the count.
            const float x = float(i % 100);
            m_quads[i].bl.vertices = {x, 0.f, 0.f};
            m_quads[i].br.vertices = {x + 1.f, 0.f, 0.f};
            m_quads[i].tl.vertices = {x, 1.f, 0.f};
            m_quads[i].tr.vertices = {x + 1.f, 1.f, 0.f};
        }
        init();
        // Gives the creating reference to the autorelease pool. Tests pass the new node straight
        // to addChild and never delete it; the other node classes here follow the same rule.
        autorelease();
    }
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override {
        // The command receives a pointer into m_quads and is itself queued by address. Both are
        // members so that they outlive draw(), since the queue is processed after it returns.
        m_command.init(0.f, nullptr, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, m_quads.data(), m_quads.size(),
                       transform, flags);
        renderer->addCommand(&m_command);
    }

private:
    std::vector<V3F_C4B_T2F_Quad> m_quads;
    QuadCommand m_command;
};

// Talks to GL behind the renderer's back, as a custom draw does.
class RawGlNode : public Node {
public:
    RawGlNode() {
        init();
        autorelease();
        // Leaves program, texture and blending in a state that no sprite batch can draw with,
        // without making a draw call of its own. A batch that follows must set all three again to
        // come out right.
        m_command.func = [](const Mat4&, uint32_t) {
            gl::useProgram(0);
            gl::bindTexture(GL_TEXTURE_2D, 0);
            gl::disable(GL_BLEND);
        };
    }
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override {
        m_command.init(getGlobalZOrder(), transform, flags);
        renderer->addCommand(&m_command);
    }

private:
    CustomCommand m_command;
};

// Draws a strip of its own layout (position at 0, a second vec4 at 3) through a mesh command.
class MeshNode : public Node {
public:
    struct Vertex {
        float position[4];
        float extra[4];
    };
    MeshNode() {
        init();
        autorelease();
        m_program = GLProgram::createWithSources(R"(
attribute vec4 a_position;
attribute vec4 a_texCoord1;
uniform mat4 u_MVPMatrix;
uniform float u_shift;
void main() { gl_Position = u_MVPMatrix * (a_position + a_texCoord1 * u_shift); }
)",
                                                 "void main() { gl_FragColor = vec4(1.0); }");
        // Keeps the program alive as long as the node and is matched by the release in the
        // destructor. Creation may give null, so both places check, and the test asserts a program
        // before drawing.
        if (m_program) m_program->retain();
        // Each entry holds location, number of floats and byte offset. The second starts at 16
        // because four floats of 4 bytes precede it, and the stride is the 32 bytes of Vertex.
        // Attribute 3 without 1 and 2 makes the layout differ from that of sprites.
        static constexpr MeshCommand::Attribute kLayout[] = {{0, 4, 0}, {3, 4, 16}};
        m_command.setLayout(kLayout, sizeof(Vertex));
        m_command.uniforms = [](GLProgram& p) {
            p.setUniformLocationWith1f(p.getUniformLocation("u_shift"), 2.f);
        };
        setQuads(1);
    }
    ~MeshNode() override {
        if (m_program) m_program->release();
    }
    // Rebuilds the geometry and hands it to the command, which also marks it as changed, even when
    // the size is the same. Each quad has 4 vertices and 6 indices, two triangles sharing the edge
    // 0-2; quad 1 gets 4, 5, 6, 4, 6, 7. Indices are 16 bits wide, so at most 16384 quads can be
    // addressed. All vertices lie at the origin, as the tests look at counts and not at shapes.
    void setQuads(uint32_t quads) {
        m_vertices.assign(quads * 4, Vertex{{0.f, 0.f, 0.f, 1.f}, {0.f, 0.f, 0.f, 0.f}});
        m_indices.clear();
        for (uint16_t q = 0; q < quads; ++q)
            for (uint16_t i : {0, 1, 2, 0, 2, 3})
                m_indices.push_back(static_cast<uint16_t>(q * 4 + i));
        // Has to follow the filling of both vectors, because growing them can move their storage
        // and leave earlier pointers dangling.
        m_command.setGeometry(m_vertices.data(), static_cast<uint32_t>(m_vertices.size()), m_indices.data(),
                              static_cast<uint32_t>(m_indices.size()));
    }
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override {
        m_command.init(getGlobalZOrder(), m_program, nullptr, BlendFunc::ADDITIVE, transform, flags);
        renderer->addCommand(&m_command);
    }
    GLProgram* program() const { return m_program; }

private:
    GLProgram* m_program = nullptr;
    std::vector<Vertex> m_vertices;
    std::vector<uint16_t> m_indices;
    MeshCommand m_command;
};

}  // namespace

// Different frames change only texture coordinates, so they must not split a batch. The expected
// numbers follow from the quads: 100 sprites with 4 vertices give 400, and with 6 indices give
// 600.
TEST_F(NullGlFrame, HundredSpritesOfOneSheetDrawInOneCall) {
    Texture2D* sheet = solidTexture(Color4B::WHITE);
    for (int i = 0; i < 100; ++i) {
        // Four different frames of the same sheet.
        const float x = float(i % 4) * 16.f;
        auto* sprite =
            Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(sheet, Rect{x, 0.f, 16.f, 16.f}));
        sprite->setPosition(float(i * 5), float(i * 3));
        scene->addChild(sprite);
    }
    EXPECT_EQ(drawFrame(), 1);
    EXPECT_EQ(capture.renderer().getDrawnBatches(), 1u);
    EXPECT_EQ(capture.renderer().getDrawnVertices(), 400u);
    ASSERT_EQ(gl::NullGl::instance().draws.size(), 1u);
    EXPECT_EQ(gl::NullGl::instance().draws[0].count, 600);
    // Records are kept per command, so there are 100 of them although GL saw a single call.
    EXPECT_EQ(capture.lastFrameDraws().size(), 100u);
}

TEST_F(NullGlFrame, BatchBreaksWhereTextureProgramOrBlendChange) {
    Texture2D* a = solidTexture(Color4B::WHITE);
    Texture2D* b = solidTexture(Color4B::BLACK);
    GLProgramState* shared =
        GLProgramCache::instance().sharedState(BuiltinProgram::PositionTextureColorNoMvp);
    struct Case {
        const char* what;
        std::function<void(Sprite*, int)> vary;
        int expectedDraws;
    };
    // Each case varies ten sprites and states the draw calls they need. Alternating any part of
    // the material breaks the batch at every sprite, giving 10, while five of one texture followed
    // by five of another break it once, giving 2. Separate program states also give 10 although
    // they wrap the same program: the state object is what has to match.
    const Case cases[] = {
        {"same material", [](Sprite*, int) {}, 1},
        {"alternating textures", [&](Sprite* s, int i) { s->setTexture(i % 2 ? a : b); }, 10},
        {"alternating blend",
         [](Sprite* s, int i) {
             s->setBlendFunc(i % 2 ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_PREMULTIPLIED);
         },
         10},
        {"own program state each",
         [&](Sprite* s, int) { s->setGLProgramState(GLProgramState::create(shared->getGLProgram())); }, 10},
        {"explicitly shared state", [&](Sprite* s, int) { s->setGLProgramState(shared); }, 1},
        {"two runs of textures", [&](Sprite* s, int i) { s->setTexture(i < 5 ? a : b); }, 2},
    };
    for (const Case& c : cases) {
        // Sprites of the previous case would be drawn along and add to the count.
        scene->removeAllChildren();
        for (int i = 0; i < 10; ++i) {
            Sprite* s = Sprite::createWithTexture(a);
            c.vary(s, i);
            scene->addChild(s);
        }
        EXPECT_EQ(drawFrame(), c.expectedDraws) << c.what;
    }
}

// Commands arrive in tree order with global z 0, 5, -1, 0, 5. Sorting puts child-below first, even
// before its own parent, and keeps tree order among equals: parent before second, child-on-top
// before third-on-top.
TEST_F(NullGlFrame, GlobalZOrderSortsStablyAcrossTheTree) {
    Texture2D* t = solidTexture(Color4B::WHITE);
    auto add = [&](Node* parent, const char* name, float globalZ) {
        // Draw records name a sprite by its frame.
        SpriteFrame* f = SpriteFrame::createWithTexture(t, Rect{0, 0, 8, 8});
        f->setName(name);
        Sprite* s = Sprite::createWithSpriteFrame(f);
        s->setGlobalZOrder(globalZ);
        parent->addChild(s);
        return s;
    };
    Sprite* parent = add(scene, "parent", 0.f);
    add(parent, "child-on-top", 5.f);
    add(parent, "child-below", -1.f);
    add(scene, "second", 0.f);
    add(scene, "third-on-top", 5.f);
    drawFrame();
    EXPECT_EQ(drawnNames(),
              (std::vector<std::string>{"child-below", "parent", "second", "child-on-top", "third-on-top"}));
    for (size_t i = 1; i < capture.lastFrameDraws().size(); ++i)
        EXPECT_LE(capture.lastFrameDraws()[i - 1].globalZOrder, capture.lastFrameDraws()[i].globalZOrder);
}

TEST_F(NullGlFrame, GroupKeepsItsCommandsTogetherWhateverTheirGlobalZ) {
    Texture2D* t = solidTexture(Color4B::WHITE);
    // Returns the sprite without adding it to a parent, since one of them becomes the stencil and
    // is not a child of the scene.
    auto named = [&](const char* name, float globalZ) {
        SpriteFrame* f = SpriteFrame::createWithTexture(t, Rect{0, 0, 8, 8});
        f->setName(name);
        Sprite* s = Sprite::createWithSpriteFrame(f);
        s->setGlobalZOrder(globalZ);
        return s;
    };
    ClippingNode* clip = ClippingNode::create(named("stencil", 0.f));
    // With a single global sort, clipped-low at -10 would come before the stencil is set up and
    // clipped-high at 10 after "outside" at 5. Either would be drawn without the clip.
    clip->addChild(named("clipped-high", 10.f));
    clip->addChild(named("clipped-low", -10.f));
    scene->addChild(named("outside", 5.f));
    scene->addChild(clip);
    drawFrame();
    // Inside the clip its own order holds; the clip as a whole sits at its global z (0).
    EXPECT_EQ(drawnNames(),
              (std::vector<std::string>{"", "stencil", "", "clipped-low", "clipped-high", "", "outside"}));
    using Type = RenderCommand::Type;
    // The kinds show that the unnamed records are custom commands: one before the stencil, one
    // between stencil and content, and one after the content.
    std::vector<Type> kinds;
    for (const DrawRecord& r : capture.lastFrameDraws())
        kinds.push_back(r.kind);
    EXPECT_EQ(kinds, (std::vector<Type>{Type::Custom, Type::Triangles, Type::Custom, Type::Triangles,
                                        Type::Triangles, Type::Custom, Type::Triangles}));
}

TEST_F(NullGlFrame, CustomCommandEndsTheBatchAndForgetsCachedState) {
    Texture2D* t = solidTexture(Color4B::WHITE);
    Sprite* before = Sprite::createWithTexture(t);
    auto* raw = new RawGlNode();
    Sprite* after = Sprite::createWithTexture(t);
    scene->addChild(before);
    scene->addChild(raw);
    scene->addChild(after);
    // The two sprites share a material and would fit one batch, so the second call comes from the
    // custom command between them.
    EXPECT_EQ(drawFrame(), 2);
    const auto& draws = gl::NullGl::instance().draws;
    ASSERT_EQ(draws.size(), 2u);
    // The custom command unbound program, texture and blending; the next batch must set them again.
    EXPECT_EQ(draws[1].program, draws[0].program);
    // Program 0 is what the custom command bound. Without this line, two draws that both used 0
    // would pass the comparison above.
    EXPECT_NE(draws[1].program, 0u);
    EXPECT_EQ(draws[1].texture, t->getName());
    EXPECT_TRUE(draws[1].blend);
}

TEST_F(NullGlFrame, MeshCommandDrawsItsOwnLayoutAndTheCacheStaysRight) {
    Texture2D* t = solidTexture(Color4B::WHITE);
    Sprite* before = Sprite::createWithTexture(t);
    auto* mesh = new MeshNode();
    ASSERT_NE(mesh->program(), nullptr);
    Sprite* after = Sprite::createWithTexture(t);
    scene->addChild(before);
    scene->addChild(mesh);
    scene->addChild(after);
    EXPECT_EQ(drawFrame(), 3);
    EXPECT_EQ(capture.renderer().getDrawnBatches(), 3u);
    const auto& draws = gl::NullGl::instance().draws;
    ASSERT_EQ(draws.size(), 3u);
    // One bit for each enabled attribute: sprites use 0, 1 and 2, giving 7. The mesh uses 0 and 3,
    // giving 9, so switching either way means both enabling and disabling arrays.
    const uint32_t spriteAttribs = (1u << 0) | (1u << 1) | (1u << 2);
    EXPECT_EQ(draws[0].attribs, spriteAttribs);
    EXPECT_EQ(draws[1].program, mesh->program()->getProgram());
    EXPECT_EQ(draws[1].count, 6);
    EXPECT_EQ(draws[1].attribs, (1u << 0) | (1u << 3));
    // The mesh has an index buffer of its own, so the sprite batch after it has to bind the shared
    // one again.
    EXPECT_NE(draws[1].elementBuffer, draws[0].elementBuffer);
    // The additive blend of the mesh has GL_ONE as its destination factor, which makes a blend
    // setting carried over to the next sprite visible.
    EXPECT_EQ(draws[1].blendDst, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(gl::NullGl::instance().uniformValue(draws[1].program, "u_shift"), std::vector<float>{2.f});
    // Nothing was forgotten, so the batch after it must have been told what the mesh changed.
    EXPECT_EQ(draws[2].attribs, spriteAttribs);
    EXPECT_EQ(draws[2].program, draws[0].program);
    EXPECT_EQ(draws[2].arrayBuffer, draws[0].arrayBuffer);
    EXPECT_EQ(draws[2].elementBuffer, draws[0].elementBuffer);
    EXPECT_EQ(draws[2].texture, t->getName());
    EXPECT_EQ(draws[2].blendDst, draws[0].blendDst);
    ASSERT_EQ(capture.lastFrameDraws().size(), 3u);
    EXPECT_EQ(capture.lastFrameDraws()[1].kind, RenderCommand::Type::Mesh);
}

TEST_F(NullGlFrame, MeshCommandSendsItsDataOnlyAfterItChanged) {
    gl::NullGl& g = gl::NullGl::instance();
    auto* mesh = new MeshNode();
    scene->addChild(mesh);
    // Data reaches a buffer either by making a new store (BufferData) or by writing into the
    // present one (BufferSubData). The mesh is the only child of the scene, so the sum counts its
    // uploads alone.
    auto uploads = [&] {
        return g.calls(gl::NullGl::Fn::BufferData) + g.calls(gl::NullGl::Fn::BufferSubData);
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        int uploads;  // vertex and index data, in this frame
        int grown;    // of them new stores
        int indices;
    };
    // The steps build on each other and must keep their order, because the buffers keep their
    // capacity between frames. Three quads need 12 vertices of 32 bytes, 384 in all, where the
    // store for one quad held 128, so both buffers grow. Two quads then need 256 and fit in what
    // is there.
    const Step steps[] = {
        {"the first draw sends both arrays", [] {}, 2, 2, 6},
        {"an unchanged mesh sends nothing", [] {}, 0, 0, 6},
        {"new data of the same size is written in place", [&] { mesh->setQuads(1); }, 2, 0, 6},
        {"more data than the buffers hold grows them", [&] { mesh->setQuads(3); }, 2, 2, 18},
        {"less data fits in the stores", [&] { mesh->setQuads(2); }, 2, 0, 12},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // drawFrame clears the draws but not the call counts, so they are reset here, just before
        // the frame to be measured.
        g.resetCallCounts();
        EXPECT_EQ(drawFrame(), 1);
        EXPECT_EQ(uploads(), step.uploads);
        EXPECT_EQ(g.calls(gl::NullGl::Fn::BufferData), step.grown);
        ASSERT_EQ(g.draws.size(), 1u);
        EXPECT_EQ(g.draws[0].count, step.indices);
    }
    // Nothing to draw: no call at all.
    mesh->setQuads(0);
    EXPECT_EQ(drawFrame(), 0);
}

TEST_F(NullGlFrame, QuadCommandBeyondOneBatchIsSplit) {
    // A full batch plus 100 quads: enough to need a second call, and enough to fill the width of
    // 100 that the bounds below expect.
    const size_t quads = Renderer::kMaxBatchVertices / 4 + 100;
    scene->addChild(new ManyQuads(quads));
    EXPECT_EQ(drawFrame(), 2);
    int indices = 0;
    for (const auto& d : gl::NullGl::instance().draws)
        indices += d.count;
    // The sum over both calls shows that the split neither loses nor repeats a quad.
    EXPECT_EQ(indices, static_cast<int>(quads * 6));
    // The split happens below the level of commands, so one record still covers all the quads.
    ASSERT_EQ(capture.lastFrameDraws().size(), 1u);
    EXPECT_EQ(capture.lastFrameDraws()[0].bounds, (Rect{0.f, 0.f, 100.f, 1.f}));
}

// The 20 pixel texture at scale 2 is 40 wide and high and centred on the position (100, 50), so
// its lower left corner is at (80, 30). The sprite was made without a named frame, and its record
// takes the texture path as name.
TEST_F(NullGlFrame, DrawRecordsGiveWorldBoundsColourAndTexture) {
    Texture2D* t = solidTexture(Color4B::WHITE, 20);
    t->setPath("pack/test.png");
    Sprite* s = Sprite::createWithTexture(t);
    s->setPosition(100.f, 50.f);
    s->setScale(2.f);
    s->setOpacity(128);
    s->setGlobalZOrder(3.f);
    scene->addChild(s);
    drawFrame();
    ASSERT_EQ(capture.lastFrameDraws().size(), 1u);
    const DrawRecord& r = capture.lastFrameDraws()[0];
    EXPECT_EQ(r.kind, RenderCommand::Type::Triangles);
    EXPECT_EQ(r.texture, "pack/test.png");
    EXPECT_EQ(r.name, "pack/test.png");
    EXPECT_EQ(r.globalZOrder, 3.f);
    EXPECT_EQ(r.bounds, (Rect{80.f, 30.f, 40.f, 40.f}));
    // Premultiplied texture: the colour carries the opacity.
    EXPECT_EQ(r.color, (Color4B{128, 128, 128, 128}));
}

// The layer's position is its lower left corner, unlike the centred sprite above. Its red is
// multiplied by the alpha: 255 * 128 / 255 gives 128.
TEST_F(NullGlFrame, ColorLayerDrawsItsSizeInPremultipliedColour) {
    ColorLayer* layer = ColorLayer::create(Color4B{255, 0, 0, 128}, 100.f, 50.f);
    layer->setPosition(10.f, 20.f);
    scene->addChild(layer);
    drawFrame();
    ASSERT_EQ(capture.lastFrameDraws().size(), 1u);
    EXPECT_EQ(capture.lastFrameDraws()[0].bounds, (Rect{10.f, 20.f, 100.f, 50.f}));
    EXPECT_EQ(capture.lastFrameDraws()[0].color, (Color4B{128, 0, 0, 128}));
}

TEST_F(NullGlFrame, InvisibleNodesAndNodesWithoutTextureDrawNothing) {
    Texture2D* t = solidTexture(Color4B::WHITE);
    Sprite* hidden = Sprite::createWithTexture(t);
    hidden->setVisible(false);
    // The child is itself visible and has a texture, so it shows that hiding a node hides what is
    // below it too.
    hidden->addChild(Sprite::createWithTexture(t));
    scene->addChild(hidden);
    scene->addChild(Sprite::create());
    EXPECT_EQ(drawFrame(), 0);
    EXPECT_TRUE(capture.lastFrameDraws().empty());
}

TEST(RenderProjection, ZeroPlaneMapsLikeAnOrthographicView) {
    const Size design{640.f, 1136.f};
    const Mat4 p = Renderer::defaultProjection(design);
    const float eye = Renderer::eyeDistance(design);
    // The eye stands where half the design height, 568, is seen under 30 degrees: 568 / 0.577 is
    // about 983.8.
    EXPECT_NEAR(eye, 568.f / std::tan(degreesToRadians(30.f)), 1e-2f);
    struct Case {
        Vec2 point;
        Vec2 ndc;
    };
    // Corners must map to -1 and 1 and the middle to 0. The last point lies off centre on both
    // axes: 160 / 320 - 1 is -0.5 and 852 / 568 - 1 is 0.5, so swapped or flipped axes would fail.
    const Case cases[] = {{{0.f, 0.f}, {-1.f, -1.f}},
                          {{640.f, 1136.f}, {1.f, 1.f}},
                          {{320.f, 568.f}, {0.f, 0.f}},
                          {{160.f, 852.f}, {-0.5f, 0.5f}}};
    for (const Case& c : cases) {
        const float x = c.point.x, y = c.point.y;
        // Multiplies the matrix by (x, y, 0, 1) by hand. Storage is column by column, so m[12] to
        // m[15] hold the translation, and the third column drops out because z is 0.
        const float cx = p.m[0] * x + p.m[4] * y + p.m[12];
        const float cy = p.m[1] * x + p.m[5] * y + p.m[13];
        const float cw = p.m[3] * x + p.m[7] * y + p.m[15];
        EXPECT_NEAR(cw, eye, 1e-2f) << "clip w is the eye distance on the z = 0 plane";
        EXPECT_NEAR(cx / cw, c.ndc.x, 1e-5f);
        EXPECT_NEAR(cy / cw, c.ndc.y, 1e-5f);
    }
    // Off the plane the camera is a perspective one: nearer points spread out.
    const float z = 100.f;
    // Now y is 0 and its column drops out instead. The right edge maps to exactly 1 on the plane;
    // 100 units nearer the eye, w shrinks to about 883.8 and the result rises to about 1.11.
    const float cx = p.m[0] * 640.f + p.m[8] * z + p.m[12];
    const float cw = p.m[3] * 640.f + p.m[11] * z + p.m[15];
    EXPECT_GT(cx / cw, 1.f);
}

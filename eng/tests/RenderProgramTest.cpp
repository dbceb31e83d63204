/*
 * Follows shader programs from source text to the values uploaded when a node draws, reading the
 * results out of NullGl, which keeps attribute bindings, uniform values and call counts. A program
 * built by hand is compiled, has its attributes bound, is linked and then fetches its uniforms, in
 * that order. Other tests take programs from the cache, and the last one draws a frame in which
 * two sprites share a program but not their uniform values.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "eng/core/Engine.h"
#include "eng/core/Scene.h"
#include "eng/gl/NullGl.h"
#include "eng/render/GLProgram.h"
#include "eng/render/GLProgramCache.h"
#include "eng/render/GLProgramState.h"
#include "eng/render/Image.h"
#include "eng/render/Renderer.h"
#include "eng/render/Shaders.h"
#include "eng/render/Sprite.h"
#include "eng/render/TextureCache.h"
#include "eng/testkit/Harness.h"
#include "eng/testkit/RenderCapture.h"

using namespace eng;
using Fn = gl::NullGl::Fn;

namespace {

// A program in the style of a game effect: its own attributes beside the
// standard ones, and a uniform of its own.
const char* const kLineVert = R"(
attribute vec4 a_position;
attribute vec4 a_texCoord;
attribute vec4 a_texCoord1;
uniform mat4 u_MVPMatrix;
uniform vec3 _lineRadius;
varying vec2 o_texture;
void main() {
    vec4 p = u_MVPMatrix * a_position;
    p.x += a_texCoord1.x * _lineRadius.x;
    gl_Position = p;
    o_texture = a_texCoord.xy;
}
)";
const char* const kLineFrag = R"(
precision mediump float;
varying vec2 o_texture;
uniform sampler2D u_texture;
void main() { gl_FragColor = texture2D(u_texture, o_texture); }
)";

class ProgramTest : public ::testing::Test {
protected:
    testkit::Harness harness;
    // Built from the harness, so it must stay declared after it: members are constructed in
    // declaration order and destroyed in reverse.
    testkit::RenderCapture capture{harness};
    // One shared instance, whose call counts include whatever ran before. A test that counts calls
    // has to reset them first.
    gl::NullGl& g = gl::NullGl::instance();
};

}  // namespace

TEST_F(ProgramTest, BindsItsOwnAttributesBeforeLinkingAndFindsUniformsByName) {
    // Made with plain new, so the test owns the reference and gives it up with release() at the
    // end.
    auto* program = new GLProgram();
    ASSERT_TRUE(program->initWithSources(kLineVert, kLineFrag));
    // GL applies attribute bindings at link time, so these calls must come before link(). Location
    // 1 is left unused, which shows that the numbers come from the bindings and not from
    // declaration order.
    program->bindAttribLocation("a_position", 0);
    program->bindAttribLocation("a_texCoord", 2);
    program->bindAttribLocation("a_texCoord1", 3);
    ASSERT_TRUE(program->link());
    program->updateUniforms();

    const auto& linked = g.programs.at(program->getProgram());
    EXPECT_EQ(linked.attribs.at("a_position"), 0);
    EXPECT_EQ(linked.attribs.at("a_texCoord"), 2);
    EXPECT_EQ(linked.attribs.at("a_texCoord1"), 3);
    EXPECT_GE(program->getUniformLocation("_lineRadius"), 0);
    EXPECT_EQ(program->getUniformLocation("_noSuchUniform"), -1);
    EXPECT_GE(program->builtins().mvpMatrix, 0);
    // The vertex shader declares u_MVPMatrix but no u_PMatrix, and an absent built-in reads as -1,
    // like any unknown name.
    EXPECT_EQ(program->builtins().pMatrix, -1);
    // The sampler points at unit 0 once the uniforms are fetched.
    EXPECT_EQ(g.uniformValue(program->getProgram(), "u_texture"), std::vector<float>{0.f});
    program->release();
}

TEST_F(ProgramTest, CachedSettersUploadOnlyChangedValues) {
    GLProgram* program = GLProgram::createWithSources(kLineVert, kLineFrag);
    ASSERT_NE(program, nullptr);
    program->use();
    // The four setters share this location, so they also share its cached value. The 0.5 left by
    // one row makes the 0.75 that opens the next row a real change.
    const GLint loc = program->getUniformLocation("_lineRadius");
    struct Case {
        const char* setter;
        Fn fn;
        std::function<void(float)> set;
    };
    const Case cases[] = {
        {"2f", Fn::Uniform2f, [&](float v) { program->setUniformLocationWith2f(loc, v, 1.f); }},
        {"3f", Fn::Uniform3f, [&](float v) { program->setUniformLocationWith3f(loc, v, 0.25f, 100.f); }},
        {"4f", Fn::Uniform4f, [&](float v) { program->setUniformLocationWith4f(loc, v, 0.f, 0.f, 1.f); }},
        {"1f", Fn::Uniform1f, [&](float v) { program->setUniformLocationWith1f(loc, v); }},
    };
    for (const Case& c : cases) {
        // Counting restarts for each row, so the expected totals are 1 after the repeated value
        // and 2 after the changed one.
        g.resetCallCounts();
        c.set(0.75f);
        c.set(0.75f);
        EXPECT_EQ(g.calls(c.fn), 1) << c.setter << ": the same value again is not sent";
        c.set(0.5f);
        EXPECT_EQ(g.calls(c.fn), 2) << c.setter;
    }
    // The program holds what the last setter sent.
    EXPECT_EQ(g.uniformValue(program->getProgram(), "_lineRadius"), std::vector<float>{0.5f});
}

TEST_F(ProgramTest, SourceThatDoesNotCompileGivesNoProgram) {
    // This vertex source has no main(). A failure in either stage yields null instead of a
    // half-built program, and so does a key the cache does not know.
    EXPECT_EQ(GLProgram::createWithSources("attribute vec4 a_position;", kLineFrag), nullptr);
    EXPECT_EQ(GLProgram::createWithSources(kLineVert, ""), nullptr);
    EXPECT_EQ(GLProgramCache::instance().getGLProgram("NoSuchShader"), nullptr);
}

TEST_F(ProgramTest, EveryBuiltInProgramLinksAndHasItsMatrix) {
    // Count ends the enumeration, so a program added before it is covered here without touching
    // the test, as long as the values run on from 0 without gaps.
    for (int i = 0; i < static_cast<int>(BuiltinProgram::Count); ++i) {
        const auto which = static_cast<BuiltinProgram>(i);
        GLProgramState* state = GLProgramCache::instance().sharedState(which);
        ASSERT_NE(state, nullptr) << GLProgramCache::keyOf(which);
        const auto& b = state->getGLProgram()->builtins();
        // Either matrix will do: some shaders transform by the full matrix, others take vertices
        // already in world space and need the projection alone.
        EXPECT_TRUE(b.mvpMatrix >= 0 || b.pMatrix >= 0) << GLProgramCache::keyOf(which);
    }
}

TEST_F(ProgramTest, PerNodeStateSendsItsUniformsWhenItsNodeDraws) {
    Image image;
    image.initFilled(8, 8, Color4B::WHITE);
    Texture2D* texture = TextureCache::instance().addImage(image, "white8");
    GLProgram* program = GLProgram::createWithSources(shaders::kPositionColorNoMvpVert, R"(
precision mediump float;
varying lowp vec4 v_color;
uniform vec2 resolution;
uniform float radius;
void main() { gl_FragColor = v_color * radius + vec4(resolution, 0.0, 0.0); }
)");
    ASSERT_NE(program, nullptr);
    Scene* scene = harness.runEmptyScene();
    // Both sprites use the same texture, so a difference in texture cannot be what splits them
    // into two batches.
    Sprite* a = Sprite::createWithTexture(texture);
    Sprite* b = Sprite::createWithTexture(texture);
    GLProgramState* stateA = GLProgramState::create(program);
    GLProgramState* stateB = GLProgramState::create(program);
    stateA->setUniformVec2("resolution", Vec2{640.f, 1136.f});
    stateA->setUniformFloat("radius", 0.8f);
    stateB->setUniformFloat("radius", -10.f);
    // An unknown name must be harmless. It uploads nothing, as the count of Uniform1f calls below
    // confirms.
    stateB->setUniformFloat("not_in_the_program", 1.f);
    a->setGLProgramState(stateA);
    b->setGLProgramState(stateB);
    scene->addChild(a);
    scene->addChild(b);

    g.resetCallCounts();
    harness.runFrames(1);
    // Each state draws its own batch; after both, the program holds b's value.
    EXPECT_EQ(capture.renderer().getDrawnBatches(), 2u);
    // One upload of radius for each state, 0.8 for a and then -10 for b. A third call would mean
    // that the unknown uniform had been sent too.
    EXPECT_EQ(g.calls(Fn::Uniform1f), 2);
    EXPECT_EQ(g.uniformValue(program->getProgram(), "radius"), std::vector<float>{-10.f});
    // Only stateA sets resolution, so its value is still in the program after b has drawn. A state
    // does not clear uniforms it was never given.
    EXPECT_EQ(g.uniformValue(program->getProgram(), "resolution"), (std::vector<float>{640.f, 1136.f}));
    // The batched vertices are already in world space: the matrix is the projection alone.
    const Mat4 p = Renderer::defaultProjection(harness.engine().getView().getDesignResolutionSize());
    EXPECT_EQ(g.uniformValue(program->getProgram(), "u_PMatrix"), std::vector<float>(p.m, p.m + 16));
}

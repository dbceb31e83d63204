// The bolts' shared mesh: the quad strips a polyline makes, what degenerate
// input leaves in them, the arrays' growth and their limit, when the mesh
// rebuilds and draws, its link to a field node, and the line program's
// setters by uniform name.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "effects/AWLightningBolt.h"
#include "effects/AWLineMesh.h"
#include "effects/AWLineRenderer.h"
#include "effects/AWParticleManager.h"
#include "effects/CGLProgramWith.h"
#include "eng/core/Scene.h"
#include "eng/gl/NullGl.h"
#include "fixtures/board/BoardWorld.h"

namespace {

using Vec3 = eng::Vec3;

// Where the line shader puts a vertex in the plane of the board (an identity
// transform, half-width e): sideways, to the right of the way to its neighbour
// for corners (0, 0) and (1, 1), to the left for the others, not at all when
// the neighbour coincides with it.
eng::Vec2 Widened(const AWMeshChain& chain, size_t k, float e = 5.f) {
    const Vec3 p = chain.GetPositions()[k];
    const Vec3 d = chain.GetNeighbours()[k] - p;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Written as a negated comparison so that a NaN length also takes this way out and does not
    // reach the divisions below.
    if (!(length > 1e-6f)) return {p.x, p.y};
    // Maps each corner value from 0..1 to -1..1 and multiplies the two: (0, 0) and (1, 1) give +1,
    // (0, 1) and (1, 0) give -1.
    const float s =
        (2.f * (chain.GetCornerWidths()[k].x - 0.5f)) * (2.f * (chain.GetCornerWidths()[k].y - 0.5f));
    // (d.y, -d.x) is the way to the neighbour turned a quarter to the right. With d = (40, 0), e =
    // 5 and s = 1, the vertex moves from (x, y) to (x, y - 5).
    return {p.x + d.y / length * s * e, p.y - d.x / length * s * e};
}

// The area the widened quad of element i covers.
float Area(const AWMeshChain& chain, int i) {
    const auto v = static_cast<size_t>(i) * 4;
    // The shoelace sum over the four widened corners gives twice the signed area; halving its
    // absolute value makes the winding irrelevant. A straight piece 40 long and 5 wide to each
    // side gives 400, and a quad collapsed to a point or a line gives 0.
    float twice = 0.f;
    for (size_t k = 0; k < 4; ++k) {
        const eng::Vec2 a = Widened(chain, v + k);
        const eng::Vec2 b = Widened(chain, v + (k + 1) % 4);
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) * 0.5f;
}

// Builds a strip from points alone. Points and texture transform have to be set before Initialize,
// which makes the chain from them; the transform's four different values let a test notice swapped
// components.
AWLineRenderer Strip(const std::vector<Vec3>& points) {
    AWLineRenderer renderer;
    renderer.m_Points = points;
    renderer.m_TextureTiltOffset = {0.25f, 0.2f, 0.5f, 0.4f};
    renderer.Initialize();
    return renderer;
}

// Covers positions and neighbours, the two inputs from which the widening takes its direction.
bool AllFinite(const AWMeshChain& chain) {
    for (const Vec3& p : chain.GetPositions())
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    for (const Vec3& p : chain.GetNeighbours())
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    return true;
}

TEST(LineStripTest, NPointsMakeAnEmptyFirstElementAndNMinusOneQuadsThatShareTheirJoints) {
    const std::vector<Vec3> points = {{0, 0, 0}, {40, 10, 0}, {80, -5, 0}, {120, 20, 0}, {160, 0, 0}};
    const AWLineRenderer renderer = Strip(points);
    const AWMeshChain& chain = renderer.GetChain();
    // One element for each point, not for each segment: element i joins points i - 1 and i, and
    // element 0 has no earlier point to join.
    ASSERT_EQ(chain.GetElementCount(), 5);
    EXPECT_EQ(Area(chain, 0), 0.f) << "the first element sits on the first point";
    for (int i = 1; i < 5; ++i)
        EXPECT_GT(Area(chain, i), 100.f) << "segment " << i;
    // Where one quad ends the next begins: the same two widened corners.
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Vertices are numbered four to an element. For i = 1, end is 4 and next is 8, so corner 7
        // must meet corner 8 and corner 6 must meet corner 9. Any difference would show as a gap
        // or an overlap at the joint.
        const auto end = static_cast<size_t>(i) * 4;
        const auto next = end + 4;
        const eng::Vec2 a = Widened(chain, end + 3), b = Widened(chain, next);
        const eng::Vec2 c = Widened(chain, end + 2), d = Widened(chain, next + 1);
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(c.x, d.x, 1e-4f);
        EXPECT_NEAR(c.y, d.y, 1e-4f);
    }
    // v runs along the whole strip in fifths, the first on the empty element; u across it.
    EXPECT_EQ(chain.GetTexCoords()[0].y, 0.f);
    // Element i runs from i/5 to (i + 1)/5. Vertex 18 is an end corner of element 4, hence 5/5,
    // and vertex 9 is a starting corner of element 2, hence 2/5.
    EXPECT_FLOAT_EQ(chain.GetTexCoords()[4 * 4 + 2].y, 1.f);
    EXPECT_FLOAT_EQ(chain.GetTexCoords()[2 * 4 + 1].y, 0.4f);
    EXPECT_EQ(chain.GetTexCoords()[2 * 4 + 1].x, 1.f);
    for (const stLineVec4& t : chain.GetTexTransforms())
        EXPECT_EQ(t, (stLineVec4{0.25f, 0.2f, 0.5f, 0.4f}));
    // Six indices a quad, within the chain.
    ASSERT_EQ(chain.GetIndices().size(), 30u);
    // Indices 6 to 11 belong to element 1, whose vertices are 4 to 7: the triangles 4, 5, 6 and 4,
    // 6, 7 share a diagonal.
    EXPECT_EQ(std::vector<uint16_t>(chain.GetIndices().begin() + 6, chain.GetIndices().begin() + 12),
              (std::vector<uint16_t>{4, 5, 6, 4, 6, 7}));
}

// Element 0 is listed as empty in each case. The others listed are those whose two points are
// equal: in {0, a, a, 90} that is element 2, which joins points 1 and 2.
TEST(LineStripTest, CoincidentPointsGiveNoNaNAndCoverNothing) {
    const Vec3 a{50, 50, 0};
    struct Case {
        const char* what;
        std::vector<Vec3> points;
        std::vector<int> empty;  // elements that must cover nothing
    };
    const Case cases[] = {
        {"a bolt whose ends coincide", {a, a, a, a, a}, {0, 1, 2, 3, 4}},
        {"a zero-length segment inside", {{0, 0, 0}, a, a, {90, 20, 0}}, {0, 2}},
        {"a zero-length first segment", {a, a, {90, 20, 0}, {120, 0, 0}}, {0, 1}},
        {"one point", {a}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AWLineRenderer renderer = Strip(c.points);
        const AWMeshChain& chain = renderer.GetChain();
        // A direction taken from a zero length would divide by zero and reach the vertex arrays as
        // NaN, so finiteness is checked ahead of the areas.
        EXPECT_TRUE(AllFinite(chain));
        for (int i : c.empty)
            EXPECT_NEAR(Area(chain, i), 0.f, 1e-2f) << "element " << i;
        // The segments around a degenerate one are still drawn.
        for (int i = 1; i < chain.GetElementCount(); ++i)
            if (!(c.points[static_cast<size_t>(i)] == c.points[static_cast<size_t>(i - 1)])) {
                EXPECT_GT(Area(chain, i), 10.f) << "element " << i;
            }
    }
    // The displacement of a segment without direction is none at all.
    EXPECT_EQ(AWLightningBolt::RandomVector(a, a, 10.f), (Vec3{}));
}

// Gives each test its own mesh at the starting capacity, apart from the one the particle manager
// holds. Bolts made through the fixture live until it is destroyed.
class LineMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Ready()) << world.harness.lastFailure();
        mesh = AWLineMesh::create(nullptr);
        ASSERT_NE(mesh, nullptr);
        // Holds the mesh for the length of the test; TearDown releases it.
        mesh->retain();
        mesh->ensureCapacity(AWLineMesh::kStartCapacity);
    }
    void TearDown() override {
        // The mesh is given plain pointers to the bolts, so they are taken off before the vector
        // destroys them. Bolts that were not added may be popped too. After a failed SetUp the
        // vector is empty, so the null mesh is not touched.
        for (auto& bolt : bolts)
            mesh->PopLightBolt(bolt.get());
        if (mesh) mesh->release();
    }
    // A bolt of five points between two points, as a rainbow's ray makes it.
    AWLightningBolt* Bolt(const Vec3& from, const Vec3& to) {
        // Each bolt has its own allocation, so pointers handed out earlier stay valid when the
        // vector grows.
        bolts.push_back(std::make_unique<AWLightningBolt>());
        AWLightningBolt* bolt = bolts.back().get();
        bolt->Start(nullptr);
        bolt->SetEnds(from, to);
        bolt->UpdateFromMaterialChange();
        // Trigger makes the first shape and with it the first texture step, so a bolt from here
        // starts at cell 1. The frame counts in the rebuild test build on that.
        bolt->Trigger();
        return bolt;
    }

    // Drawn through the null GL, so that draw calls are seen.
    BoardWorld world{true};
    AWLineMesh* mesh = nullptr;
    std::vector<std::unique_ptr<AWLightningBolt>> bolts;
};

// Fills the mesh with copies of one chain: first up to the starting capacity, then one bolt beyond
// it, then until no whole bolt fits.
TEST_F(LineMeshTest, TheArraysGrowPastTheirStartAndRefuseABoltPastTheIndexRange) {
    AWLightningBolt* bolt = Bolt({0, 0, 0}, {200, 0, 0});
    const int perBolt = 20;
    // Five points make five elements of four vertices. The loop counts below depend on this 20, so
    // it is checked first.
    ASSERT_EQ(bolt->GetChain()->GetElementCount() * 4, perBolt);
    for (int i = 0; i < AWLineMesh::kStartCapacity / perBolt; ++i)
        ASSERT_TRUE(mesh->Append(*bolt->GetChain()));
    EXPECT_EQ(mesh->GetCapacity(), AWLineMesh::kStartCapacity) << "200 bolts fit the start";
    // The 201st bolt no longer fits and has to enlarge the arrays, keeping what they hold.
    ASSERT_TRUE(mesh->Append(*bolt->GetChain()));
    EXPECT_EQ(mesh->GetVertexCount(), AWLineMesh::kStartCapacity + perBolt);
    EXPECT_GE(mesh->GetCapacity(), AWLineMesh::kStartCapacity + perBolt);
    // Vertex and index arrays must grow together, at six indices for every four vertices.
    EXPECT_GE(static_cast<int>(mesh->GetIndices().size()), mesh->GetCapacity() / 4 * 6);
    // The 201st bolt's indices point at its own vertices.
    EXPECT_EQ(mesh->GetIndices()[static_cast<size_t>(200 * 30)], 4000);
    while (mesh->GetVertexCount() + perBolt <= AWLineMesh::kMaxCapacity)
        ASSERT_TRUE(mesh->Append(*bolt->GetChain()));
    const int vertices = mesh->GetVertexCount();
    const int indices = mesh->GetIndexCount();
    // A refusal is all or nothing: both counts must be the same as before, with no part of the
    // bolt left behind.
    EXPECT_FALSE(mesh->Append(*bolt->GetChain()));
    EXPECT_EQ(mesh->GetVertexCount(), vertices);
    EXPECT_EQ(mesh->GetIndexCount(), indices);
    EXPECT_EQ(mesh->GetCapacity(), AWLineMesh::kMaxCapacity);
    // A quad's last index names its last vertex. That this still holds at the very end shows that
    // no vertex number overflowed its index.
    EXPECT_EQ(mesh->GetIndices()[static_cast<size_t>(indices - 1)], vertices - 1);
}

// The steps run in order on the same mesh, each starting from the state the one before left.
// Texture cells serve as a counter of new shapes, since a bolt steps once each time it is shaped.
TEST_F(LineMeshTest, RebuildsWhenABoltAsksAndPacksTheOthersWhenOneGoes) {
    AWLightningBolt* a = Bolt({0, 0, 0}, {100, 0, 0});
    AWLightningBolt* b = Bolt({0, 0, 0}, {0, 100, 0});
    AWLightningBolt* stranger = Bolt({0, 0, 0}, {50, 50, 0});
    // Six indices for each of five elements, so 30 for one bolt and 60 for two.
    const int perBolt = a->GetChain()->GetElementCount() * 6;
    struct Step {
        const char* what;
        std::function<void()> act;
        int indices;
        std::vector<int> frames;  // texture cells stepped by a and b: one per new shape
        bool visible;             // after the step's update
    };
    // Both bolts start at cell 1. Adding a twice moves it one cell, to {2, 1}; adding b shapes
    // both again, to {3, 2}. The pops change the index count but not the cells, so the bolts that
    // stay are packed without a new shape.
    const Step steps[] = {
        {"a bolt that asks twice is shaped once",
         [&] {
             mesh->AddLightBolt(a);
             mesh->AddLightBolt(a);
         },
         perBolt,
         {2, 1},
         false},
        {"drawn from the frame after", [] {}, perBolt, {2, 1}, true},
        {"any bolt's ask reshapes every bolt", [&] { mesh->AddLightBolt(b); }, 2 * perBolt, {3, 2}, true},
        {"nobody asks: nothing changes", [] {}, 2 * perBolt, {3, 2}, true},
        {"a bolt never added goes: the rest is packed again as it was",
         [&] { mesh->PopLightBolt(stranger); },
         2 * perBolt,
         {3, 2},
         true},
        {"one of two goes", [&] { mesh->PopLightBolt(a); }, perBolt, {3, 2}, true},
        {"the last goes: empty, hidden at the next update", [&] { mesh->PopLightBolt(b); }, 0, {3, 2}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        mesh->update(1.f / 60.f);
        EXPECT_EQ(mesh->GetIndexCount(), step.indices);
        EXPECT_EQ(std::vector<int>({a->GetFrame(), b->GetFrame()}), step.frames);
        EXPECT_EQ(mesh->isVisible(), step.visible);
        // The update uses up the request, whether it came from an added or a popped bolt.
        EXPECT_FALSE(mesh->WantsRebuild());
    }
    EXPECT_TRUE(mesh->GetActive().empty());
}

// Works on the manager's shared mesh, linked to a node in the running scene, and looks at what
// reaches GL. Updates are called by hand, so shaping, showing and drawing can be checked one at a
// time.
TEST_F(LineMeshTest, AnEmptyMeshQueuesNoDraw) {
    AWParticleManager* effects = AWParticleManager::Instance();
    AWLineMesh* shared = effects->m_pLineMesh;
    ASSERT_NE(shared, nullptr);
    eng::Node* field = eng::Node::create();
    world.harness.scene()->addChild(field);
    effects->SetLink_LineMesh(field);
    AWLightningBolt* bolt = Bolt({100, 100, 0}, {300, 500, 0});
    eng::gl::NullGl& g = eng::gl::NullGl::instance();
    // Draws are told apart by their GL program, so those that other nodes make with other programs
    // do not count.
    auto drawsOfTheMesh = [&] {
        int n = 0;
        for (const auto& d : g.draws)
            n += d.program == effects->GetLineProgram()->getProgram();
        return n;
    };
    auto frame = [&] {
        // Without clearing, draws of earlier frames would be counted again.
        g.draws.clear();
        world.harness.runFrames(1);
        return drawsOfTheMesh();
    };
    const float dt = 1.f / 60.f;
    shared->AddLightBolt(bolt);
    shared->update(dt);
    EXPECT_EQ(frame(), 0) << "shaped, shown from the next update";
    shared->update(dt);
    EXPECT_EQ(frame(), 1);
    // Needed for more than the check below: TearDown pops bolts from the fixture's own mesh, so
    // the shared one would be left pointing at a destroyed bolt.
    shared->PopLightBolt(bolt);
    EXPECT_EQ(frame(), 0) << "still visible, but nothing to draw";
    shared->update(dt);
    EXPECT_FALSE(shared->isVisible());
    effects->NullLink();
}

// Linking the same node twice must leave a single child. Linking another node has to detach the
// mesh from the first, as a node has one parent at a time.
TEST_F(LineMeshTest, TheLinkMovesTheMeshOnlyToAnotherNode) {
    AWParticleManager* effects = AWParticleManager::Instance();
    AWLineMesh* shared = effects->m_pLineMesh;
    ASSERT_NE(shared, nullptr);
    eng::Node* first = eng::Node::create();
    eng::Node* second = eng::Node::create();
    world.harness.scene()->addChild(first);
    world.harness.scene()->addChild(second);
    effects->SetLink_LineMesh(first);
    effects->SetLink_LineMesh(first);
    EXPECT_EQ(shared->getParent(), first);
    EXPECT_EQ(first->getChildren().size(), 1u);
    effects->SetLink_LineMesh(second);
    EXPECT_EQ(shared->getParent(), second);
    EXPECT_TRUE(first->getChildren().empty());
    effects->NullLink();
    // Unlinking takes the mesh out of the tree without destroying it, so that it can be linked to
    // a later field.
    EXPECT_EQ(shared->getParent(), nullptr);
    EXPECT_EQ(effects->m_pLineMesh, shared) << "the manager keeps it";
    EXPECT_EQ(effects->m_pLinkNode, nullptr);
}

TEST_F(LineMeshTest, TheProgramSetsItsRegisteredUniformsByNameAndOnlyThose) {
    // Location 4 leaves a gap after 0, so finding it on a_extra shows that it came from this table
    // and not from counting the attributes up.
    static constexpr CGLProgramWith::stAttribute kAttributes[] = {{"a_position", 0}, {"a_extra", 4}};
    // main leaves v, i and m unused. A real GL compiler may drop such uniforms and report no
    // location for them; the null GL still knows them, which lets the setters be tested.
    CGLProgramWith* program =
        CGLProgramWith::create(R"(
attribute vec4 a_position;
attribute vec4 a_extra;
uniform mat4 u_MVPMatrix;
uniform float f;
uniform vec3 v;
uniform int i;
uniform mat3 m;
void main() { gl_Position = u_MVPMatrix * a_position + a_extra * f; }
)",
                               "void main() { gl_FragColor = vec4(1.0); }", kAttributes);
    ASSERT_NE(program, nullptr);
    eng::gl::NullGl& g = eng::gl::NullGl::instance();
    EXPECT_EQ(g.programs.at(program->getProgram()).attribs.at("a_extra"), 4);
    // Registration comes first: a setter finds its uniform by the registered name, and a name the
    // shader does not declare is refused.
    for (const char* name : {"f", "v", "i", "m"})
        EXPECT_TRUE(program->AddUniform(name)) << name;
    EXPECT_FALSE(program->AddUniform("nowhere"));
    // GL uniform calls act on the program in use, so this has to come before any setter.
    program->use();
    const float three[] = {1.f, 2.f, 3.f};
    const float nine[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const int ints[] = {7, 8, 9, 10, 11};
    struct Case {
        const char* what;
        std::function<void()> set;
        const char* uniform;
        std::vector<float> value;  // empty: nothing was sent
    };
    // Values stay in the program from one case to the next. The three cases that set v therefore
    // use different numbers, so a setter that sent nothing would leave the old ones and fail.
    const Case cases[] = {
        {"one float", [&] { program->passUnifoValue1f("f", 0.5f); }, "f", {0.5f}},
        {"three floats",
         [&] { program->passUnifoValue3f("v", 0.75f, 0.25f, 100.f); },
         "v",
         {0.75f, 0.25f, 100.f}},
        {"a vector of three", [&] { program->passUnifoValueNfv("v", three, 3); }, "v", {1.f, 2.f, 3.f}},
        {"a list of three",
         [&] {
             program->passUnifoValueNfv("v", std::vector<float>{4.f, 5.f, 6.f});
         },
         "v",
         {4.f, 5.f, 6.f}},
        {"one int", [&] { program->passUnifoValue1i("i", 3); }, "i", {3.f}},
        {"a 3 x 3 matrix",
         [&] { program->passUnifoValueMatrixNfv("m", nine, 9); },
         "m",
         {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"a vector of five floats is no vector", [&] { program->passUnifoValueNfv("f", nine, 5); }, "f", {}},
        {"five ints neither", [&] { program->passUnifoValueNiv("i", ints, 5); }, "i", {}},
        {"a matrix of eight", [&] { program->passUnifoValueMatrixNfv("m", nine, 8); }, "m", {}},
        {"a name never registered",
         [&] { program->passUnifoValue1f("u_MVPMatrix", 2.f); },
         "u_MVPMatrix",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.resetCallCounts();
        // A refused call must leave the uniform alone, so the earlier value is what such a case
        // expects. After the first case f holds 0.5, and the vector of five floats must leave it
        // at 0.5.
        const std::vector<float> before = g.uniformValue(program->getProgram(), c.uniform);
        c.set();
        EXPECT_EQ(g.uniformValue(program->getProgram(), c.uniform), c.value.empty() ? before : c.value);
    }
}

}  // namespace

/*
 * Clips a subtree through the stencil buffer in two stages. visit() queues a group that holds a
 * setup command, the stencil's drawing, a switch command, the content and a closing command. When
 * the renderer runs them, three callbacks set the GL stencil state around that drawing. They share
 * m_layer, this node's stencil bit, and g_layers, the number of bits in use, so they must run in
 * the queued order and an inner node must finish before the one around it.
 */
#include "eng/render/ClippingNode.h"

#include "eng/base/Log.h"
#include "eng/gl/Gl.h"
#include "eng/render/GLProgram.h"
#include "eng/render/GLProgramCache.h"
#include "eng/render/GLProgramState.h"
#include "eng/render/ProgramStateHolder.h"
#include "eng/render/Renderer.h"

namespace eng {

namespace {

constexpr int kStencilBits = 8;
// Clipping nodes render strictly nested, so the stencil bits in use form a stack.
int g_layers = 0;

// Bits 0 to layer: for layer 2, (2 << 2) - 1 = 7, which covers this node's bit and those of the
// two nodes around it.
GLuint maskUpTo(int layer) { return (2u << layer) - 1u; }

}  // namespace

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* c = new ClippingNode();
    if (!c->init()) {
        delete c;
        return nullptr;
    }
    c->setStencil(stencil);
    c->autorelease();
    return c;
}

// The callbacks capture this, so the node has to outlive the rendering of the commands it queued.
ClippingNode::ClippingNode() {
    m_beforeStencil.func = [this](const Mat4&, uint32_t) { beforeStencil(); };
    m_afterStencil.func = [this](const Mat4&, uint32_t) { afterStencil(); };
    m_afterContent.func = [this](const Mat4&, uint32_t) { afterContent(); };
}

ClippingNode::~ClippingNode() {
    if (m_stencil) {
        if (m_stencil->isRunning()) m_stencil->onExit();
        m_stencil->release();
    }
    if (m_alphaTestState) m_alphaTestState->release();
}

// The old stencil leaves the scene before setRetained() swaps it out, since that may drop its last
// reference. The new one enters here only if this node is already running; otherwise onEnter()
// does it later.
void ClippingNode::setStencil(Node* stencil) {
    if (stencil == m_stencil) return;
    if (m_stencil && m_stencil->isRunning()) m_stencil->onExit();
    setRetained(m_stencil, stencil);
    if (m_stencil && isRunning()) m_stencil->onEnter();
}

void ClippingNode::setAlphaThreshold(float threshold) { m_alphaThreshold = threshold; }

void ClippingNode::onEnter() {
    Node::onEnter();
    if (m_stencil) m_stencil->onEnter();
}

void ClippingNode::onExit() {
    if (m_stencil) m_stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (m_stencil) m_stencil->cleanup();
    Node::cleanup();
}

// Walks the whole stencil subtree. visit() repeats this each time the threshold is below 1, so
// nodes added to the stencil later get the program too.
void ClippingNode::applyAlphaTest(Node* node) {
    if (auto* holder = dynamic_cast<ProgramStateHolder*>(node)) holder->setGLProgramState(m_alphaTestState);
    for (Node* child : node->getChildren())
        applyAlphaTest(child);
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!renderer || !isVisible()) {
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    if (m_stencil && m_alphaThreshold < 1.f) {
        // A new state when the program changed (the GL context was replaced).
        GLProgramState* shared =
            GLProgramCache::instance().sharedState(BuiltinProgram::PositionTextureAlphaTestNoMvp);
        GLProgram* program = shared ? shared->getGLProgram() : nullptr;
        if (program && (!m_alphaTestState || m_alphaTestState->getGLProgram() != program)) {
            setRetained(m_alphaTestState, GLProgramState::create(program));
            // Forget the value sent to the old state, so that the check below uploads the
            // threshold to the new one.
            m_alphaTestStateValue = -1.f;
        }
        if (m_alphaTestState) {
            // Set when it changes, not every frame: the uniform is looked up by a name too long
            // for a short string.
            if (m_alphaTestStateValue != m_alphaThreshold) {
                m_alphaTestState->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_THRESHOLD, m_alphaThreshold);
                m_alphaTestStateValue = m_alphaThreshold;
            }
            applyAlphaTest(m_stencil);
        }
    }
    // The stencil is not a child, so this node's own transform is applied for it here;
    // Node::visit() below is given the parent's transform instead.
    const Mat4 transform = parentTransform * getNodeToParentTransform();
    const float z = getGlobalZOrder();
    m_group.init(z);
    renderer->addCommand(&m_group);
    renderer->pushGroup(&m_group);

    m_beforeStencil.init(z);
    renderer->addCommand(&m_beforeStencil);
    m_stencilGroup.init(z);
    renderer->addCommand(&m_stencilGroup);
    renderer->pushGroup(&m_stencilGroup);
    if (m_stencil) m_stencil->visit(renderer, transform, parentFlags);
    renderer->popGroup();

    m_afterStencil.init(z);
    renderer->addCommand(&m_afterStencil);
    m_contentGroup.init(z);
    renderer->addCommand(&m_contentGroup);
    renderer->pushGroup(&m_contentGroup);
    Node::visit(renderer, parentTransform, parentFlags);
    renderer->popGroup();

    m_afterContent.init(z);
    renderer->addCommand(&m_afterContent);
    renderer->popGroup();
}

void ClippingNode::beforeStencil() {
    if (g_layers >= kStencilBits) {
        static bool warned = false;
        if (!warned)
            logError("clipping: more than %d nested clipping nodes; the deepest are not clipped",
                     kStencilBits);
        warned = true;
        m_layer = -1;
        return;
    }
    // The bit is taken at render time, not in visit(), and afterContent() gives it back.
    m_layer = g_layers++;
    const GLuint bit = 1u << m_layer;
    gl::enable(GL_STENCIL_TEST);
    // The write mask also limits the clear below, so the bits of enclosing nodes survive it. In
    // layer 2 only bit 4 can change.
    gl::stencilMask(bit);
    // Inverted, the stencil clears its bit where it draws; otherwise it sets it.
    gl::clearStencil(m_inverted ? 0xFF : 0);
    gl::clear(GL_STENCIL_BUFFER_BIT);
    gl::clearStencil(0);
    // GL_NEVER fails every fragment: the stencil's shape leaves no colour, but the fail operation
    // still writes this node's bit.
    gl::stencilFunc(GL_NEVER, static_cast<GLint>(bit), bit);
    gl::stencilOp(m_inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
}

void ClippingNode::afterStencil() {
    if (m_layer < 0) return;
    // Inside this stencil and every enclosing one.
    const GLuint mask = maskUpTo(m_layer);
    // In layer 1 the mask is 3, so content passes only where bits 0 and 1 are both set. The keep
    // operations stop the content from altering the stencil.
    gl::stencilFunc(GL_EQUAL, static_cast<GLint>(mask), mask);
    gl::stencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void ClippingNode::afterContent() {
    // No bit was taken, so the count must stay as it is.
    if (m_layer < 0) return;
    --g_layers;
    if (m_layer == 0) {
        gl::stencilMask(0xFF);
        gl::disable(GL_STENCIL_TEST);
    } else {
        // Return to the state the enclosing node set for its content, because more of that content
        // may follow. Leaving layer 2 tests against mask 3 and writes bit 2 again.
        const GLuint mask = maskUpTo(m_layer - 1);
        gl::stencilMask(1u << (m_layer - 1));
        gl::stencilFunc(GL_EQUAL, static_cast<GLint>(mask), mask);
        gl::stencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }
    m_layer = -1;
}

}  // namespace eng

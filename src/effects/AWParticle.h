#pragma once
#include "eng/core/Node.h"
#include "services/AWEffectKind.h"

// Base of the pooled effect nodes. A node is made once for its kind by the
// object pool (category 4000) and replayed: a caller takes it, plays it once
// at a position and leaves it; the node gives itself back under 4000 + its
// own kind. The line blasts derive from here as well; the rainbow beam is a
// plain node with the same give-back rule.
class AWParticle : public eng::Node {
public:
    static constexpr int kTag = 4000;

    using eng::Node::init;
    // The creation by kind; the base runs only the node's own init.
    virtual bool init(int kind);

    // One "trace: effect <kind>" line per play while --trace is on. Every play
    // operation calls it, the line blasts and the rainbow beam included.
    static void TracePlay(EffectKind kind);
    // Gives back at once every effect node (tag 4000) still under parent, of any class.
    static void RestoreChildren(eng::Node* parent);

    const char* typeName() const override { return "AWParticle"; }
};

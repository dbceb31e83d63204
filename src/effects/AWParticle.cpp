#include "effects/AWParticle.h"

#include <vector>

#include "base/Trace.h"
#include "effects/AWParticleNormal.h"
#include "services/AWObjectPool.h"

bool AWParticle::init(int) { return eng::Node::init(); }

void AWParticle::TracePlay(EffectKind kind) { VELLORA_TRACE("effect %d", static_cast<int>(kind)); }

void AWParticle::RestoreChildren(eng::Node* parent) {
    if (!parent) return;
    std::vector<eng::Node*> effects;
    for (eng::Node* child : parent->getChildren())
        if (child->getTag() == kTag) effects.push_back(child);
    AWObjectPool* pool = AWObjectPool::Instance();
    for (eng::Node* effect : effects) {
        // The pool holds every node it made, so none is freed while the list is walked.
        if (auto* normal = dynamic_cast<AWParticleNormal*>(effect))
            normal->Restore();
        else
            pool->RestoreTaken(effect);
    }
}

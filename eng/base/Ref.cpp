#include "eng/base/Ref.h"

#include <atomic>
#include <cassert>

#include "eng/base/AutoreleasePool.h"
#include "eng/base/Log.h"

namespace eng {

namespace {
std::atomic<int64_t> g_liveObjects{0};
}

Ref::Ref() { g_liveObjects.fetch_add(1, std::memory_order_relaxed); }

Ref::~Ref() {
    // A count above 0 means a direct delete: a pending autorelease must not outlive it.
    if (m_referenceCount > 0) AutoreleasePool::forget(this);
    g_liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

void Ref::retain() { ++m_referenceCount; }

void Ref::release() {
    if (m_referenceCount == 0) {
        // An over-release is a bug in the caller; refusing keeps the heap intact.
        logError("Ref::release on an object whose count is already 0");
        assert(false && "over-released Ref");
        return;
    }
    if (--m_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().addObject(this);
    return this;
}

int64_t Ref::liveObjectCount() { return g_liveObjects.load(std::memory_order_relaxed); }

}  // namespace eng

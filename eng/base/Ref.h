#pragma once
#include <cstdint>

namespace eng {

// Intrusive reference count. A new object starts at 1 (owned by its creator);
// create() functions hand it to the autorelease pool, so a node that nobody
// retains before the frame ends is freed with the pool.
class Ref {
public:
    void retain();
    // Deletes the object when the count reaches 0.
    void release();
    // Releases once when the current autorelease pool drains.
    Ref* autorelease();
    uint32_t getReferenceCount() const { return m_referenceCount; }

    // Objects alive right now, for leak checks in tests.
    static int64_t liveObjectCount();

protected:
    Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

public:
    virtual ~Ref();

private:
    uint32_t m_referenceCount = 1;
};

// Retains `incoming` before releasing the old value so that self-assignment is safe.
template <class T>
void setRetained(T*& slot, T* incoming) {
    if (incoming) incoming->retain();
    if (slot) slot->release();
    slot = incoming;
}

}  // namespace eng

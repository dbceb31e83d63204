#include "eng/base/AutoreleasePool.h"

#include <algorithm>

#include "eng/base/Ref.h"

namespace eng {

namespace {
constexpr size_t kInitialCapacity = 4096;
AutoreleasePool* g_current = nullptr;
}  // namespace

AutoreleasePool::AutoreleasePool(RootTag) : m_isRoot(true) {
    m_objects.reserve(kInitialCapacity);
    m_draining.reserve(kInitialCapacity);
}

AutoreleasePool::AutoreleasePool() : m_previous(&current()) {
    m_objects.reserve(64);
    g_current = this;
}

AutoreleasePool::~AutoreleasePool() {
    clear();
    if (!m_isRoot) g_current = m_previous;
}

AutoreleasePool& AutoreleasePool::current() {
    // The root pool lives for the whole process; nested pools stack on it.
    static AutoreleasePool root{RootTag{}};
    if (!g_current) g_current = &root;
    return *g_current;
}

void AutoreleasePool::forget(const Ref* object) {
    for (AutoreleasePool* pool = &current(); pool; pool = pool->m_previous) {
        auto& objects = pool->m_objects;
        objects.erase(std::remove(objects.begin(), objects.end(), object), objects.end());
    }
}

void AutoreleasePool::addObject(Ref* object) { m_objects.push_back(object); }

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

void AutoreleasePool::clear() {
    // Swap so that destructors autoreleasing more objects never touch the vector we walk.
    while (!m_objects.empty()) {
        m_draining.swap(m_objects);
        for (Ref* object : m_draining)
            object->release();
        m_draining.clear();
    }
}

}  // namespace eng

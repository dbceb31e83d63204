#pragma once
#include <cstddef>
#include <vector>

namespace eng {

class Ref;

// Objects waiting for their deferred release. The engine drains the current
// pool at the end of every frame. Pools nest: constructing one makes it current
// until it is destroyed (and drained).
class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void addObject(Ref* object);
    bool contains(const Ref* object) const;
    // Releases every pooled object once; objects autoreleased while draining
    // are released in the same drain.
    void clear();
    size_t size() const { return m_objects.size(); }

    // The innermost live pool; the engine's own pool when no other exists.
    static AutoreleasePool& current();
    // Drops every pending release of `object` from all live pools (it is being
    // deleted outright, not through its count).
    static void forget(const Ref* object);

private:
    struct RootTag {};
    explicit AutoreleasePool(RootTag);

    std::vector<Ref*> m_objects;
    std::vector<Ref*> m_draining;
    AutoreleasePool* m_previous = nullptr;
    bool m_isRoot = false;
};

}  // namespace eng

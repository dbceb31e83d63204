#include "eng/actions/ActionMemory.h"

#if defined(__SANITIZE_ADDRESS__)
#define ENG_ACTION_MEMORY_PLAIN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENG_ACTION_MEMORY_PLAIN 1
#endif
#endif

#include <vector>

namespace eng {

std::pmr::memory_resource* actionMemory() {
#ifdef ENG_ACTION_MEMORY_PLAIN
    return std::pmr::new_delete_resource();
#else
    // Never destroyed: actions released while statics are torn down still hand their blocks back.
    // Without locks: actions are made and released on the main thread (or by a worker while the
    // main thread waits for it), and a lock and a thread lookup cost more than the block itself.
    static auto* pool = new std::pmr::unsynchronized_pool_resource(std::pmr::pool_options{0, 512});
    return pool;
#endif
}

void reserveActionMemory(size_t bytes, size_t count) {
#ifdef ENG_ACTION_MEMORY_PLAIN
    (void)bytes;
    (void)count;
#else
    if (bytes == 0 || count == 0) return;
    // The pool never gives memory back, so what was primed once stays: only more is primed.
    static std::vector<size_t> primed;
    const size_t slot = (bytes + 15) / 16;
    if (primed.size() <= slot) primed.resize(slot + 1, 0);
    if (count <= primed[slot]) return;
    primed[slot] = count;
    // Blocks handed back stay in the pool's free lists, ready for the next request of that size.
    std::pmr::memory_resource* pool = actionMemory();
    std::vector<void*> blocks(count);
    for (void*& block : blocks)
        block = pool->allocate(bytes);
    for (void* block : blocks)
        pool->deallocate(block, bytes);
#endif
}

}  // namespace eng

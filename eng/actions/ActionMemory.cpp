#include "eng/actions/ActionMemory.h"

#if defined(__SANITIZE_ADDRESS__)
#define ENG_ACTION_MEMORY_PLAIN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENG_ACTION_MEMORY_PLAIN 1
#endif
#endif

namespace eng {

std::pmr::memory_resource* actionMemory() {
#ifdef ENG_ACTION_MEMORY_PLAIN
    return std::pmr::new_delete_resource();
#else
    // Never destroyed: actions released while statics are torn down still hand their blocks back.
    static auto* pool = new std::pmr::synchronized_pool_resource(std::pmr::pool_options{0, 512});
    return pool;
#endif
}

}  // namespace eng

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

namespace {

#ifndef ENG_ACTION_MEMORY_PLAIN
// Blocks in 16-byte size classes up to 512 bytes, each class a free
// list, carved from slabs that are never given back. Handing a block out or
// taking it back is a pointer swap, where the standard pools search their
// chunks for the owner of every block returned. No lock: actions are made and
// released on the main thread, or by a worker while the main thread waits for it.
class BlockPool final : public std::pmr::memory_resource {
public:
    static constexpr size_t kLargestBlock = 512;
    static constexpr size_t kGrain = 16;
    static constexpr size_t kSlabBytes = 64 * 1024;

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static bool pooled(size_t bytes, size_t alignment) {
        return bytes <= kLargestBlock && alignment <= kGrain;
    }
    static size_t classOf(size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kGrain; }

    void* do_allocate(size_t bytes, size_t alignment) override {
        if (!pooled(bytes, alignment)) return std::pmr::new_delete_resource()->allocate(bytes, alignment);
        FreeBlock*& head = m_free[classOf(bytes)];
        if (FreeBlock* block = head) {
            head = block->next;
            return block;
        }
        const size_t size = (classOf(bytes) + 1) * kGrain;
        if (m_slabLeft < size) {
            // The default new alignment is the grain, so every block of a slab is aligned.
            m_slab = static_cast<char*>(::operator new(kSlabBytes));
            m_slabLeft = kSlabBytes;
        }
        void* block = m_slab;
        m_slab += size;
        m_slabLeft -= size;
        return block;
    }

    void do_deallocate(void* p, size_t bytes, size_t alignment) override {
        if (!pooled(bytes, alignment)) {
            std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
            return;
        }
        FreeBlock*& head = m_free[classOf(bytes)];
        head = ::new (p) FreeBlock{head};
    }

    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= kGrain);
    FreeBlock* m_free[kLargestBlock / kGrain] = {};
    char* m_slab = nullptr;
    size_t m_slabLeft = 0;
};
#endif

}  // namespace

std::pmr::memory_resource* actionMemory() {
#ifdef ENG_ACTION_MEMORY_PLAIN
    return std::pmr::new_delete_resource();
#else
    // Never destroyed: actions released while statics are torn down still hand their blocks back.
    static auto* pool = new BlockPool();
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

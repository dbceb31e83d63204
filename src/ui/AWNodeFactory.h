#pragma once
#include <new>
#include <utility>

// The game's way of making a node: allocation that cannot throw, the class's
// own init with the given arguments, then autorelease; null when allocation
// or init fails (the half-made node is destroyed). Classes with a private
// constructor befriend it.
template <class T, class... Args>
T* AWCreateNode(Args&&... args) {
    T* node = new (std::nothrow) T();
    if (!node) return nullptr;
    if (!node->init(std::forward<Args>(args)...)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

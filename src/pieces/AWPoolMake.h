#pragma once
#include <new>

#include "eng/core/Node.h"

// Factory rows of the object pool: construct, run the set-up, hand the object
// over autoreleased; a failed allocation or set-up yields nothing.
template <class T>
eng::Node* AWPoolMake(int variant) {
    T* object = new (std::nothrow) T();
    if (!object) return nullptr;
    if (!object->init(variant)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// The same for classes set up with the node's plain init().
template <class T>
eng::Node* AWPoolMakePlain(int) {
    T* object = new (std::nothrow) T();
    return object ? eng::initAndAutorelease(object) : nullptr;
}

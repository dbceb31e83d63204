#pragma once
#include <cstddef>
#include <vector>

// The game's growable list: a std::vector with the two names the game code uses.
// Destroying a list never deletes what pointer elements point to.
template <typename T>
class List : public std::vector<T> {
public:
    using std::vector<T>::vector;

    void Add(const T& value) { this->push_back(value); }

    // Out of range answers a value-initialised element (null for pointers)
    // instead of reading past the end.
    T get(std::size_t index) const { return index < this->size() ? (*this)[index] : T{}; }
};

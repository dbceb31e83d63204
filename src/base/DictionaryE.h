#pragma once
#include <functional>
#include <map>

// The game's ordered map. Add keeps the first value given for a key; the
// subscript of std::map (insert a value-initialised entry) is kept as it is.
// Destroying a dictionary never deletes what pointer values point to.
template <typename K, typename V, typename Compare = std::less<K>>
class DictionaryE : public std::map<K, V, Compare> {
public:
    using std::map<K, V, Compare>::map;

    bool Add(const K& key, const V& value) { return this->try_emplace(key, value).second; }
};

/*
 * Turns XML property list text into a ValueMap. parseDictionary finds the root dict, readDict
 * pairs each key with the element after it, and readValue converts that element, recursing for
 * containers. A value nested too deep yields nullopt, which passes up through the callers and
 * discards the whole document, so no half-read map gets out. Stray values and keys without a value
 * are merely skipped.
 */
#include "eng/platform/Plist.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>
#include <limits>
#include <optional>

#include "eng/platform/FileUtils.h"

namespace eng::plist {

namespace {

// Deeper nesting than any real plist is refused rather than risking the stack.
constexpr int kMaxDepth = 128;

std::string_view trimmed(const char* text) {
    std::string_view s(text);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// from_chars takes no leading '+', hence the skip. "42" gives an int; "1.5" stops the parse at the
// dot and "3000000000" does not fit an int, so both go through asDouble instead.
Value integerValue(const char* text) {
    const std::string_view s = trimmed(text);
    long long whole = 0;
    const char* begin = s.data() + (!s.empty() && s.front() == '+' ? 1 : 0);
    const auto result = std::from_chars(begin, s.data() + s.size(), whole);
    if (result.ec == std::errc() && result.ptr == s.data() + s.size() &&
        whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max()) {
        return Value(static_cast<int>(whole));
    }
    return Value(Value(std::string(s)).asDouble());
}

std::optional<Value> readValue(const pugi::xml_node& node, int depth);

std::optional<Value> readDict(const pugi::xml_node& node, int depth) {
    ValueMap map;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (std::strcmp(child.name(), "key") != 0) continue;  // a value without a key is dropped
        pugi::xml_node valueNode = child.next_sibling();
        while (valueNode && valueNode.type() != pugi::node_element)
            valueNode = valueNode.next_sibling();
        // child stays on the bare key, so the loop moves on to the next one: in key a, key b,
        // integer 1, a is dropped and b gets 1.
        if (!valueNode || std::strcmp(valueNode.name(), "key") == 0) continue;  // a key without a value
        std::optional<Value> value = readValue(valueNode, depth + 1);
        if (!value) return std::nullopt;
        // Of two equal keys the first stays.
        map.emplace(child.child_value(), std::move(*value));
        // Steps over the value just read, so the loop goes on with what follows it.
        child = valueNode;
    }
    return Value(std::move(map));
}

std::optional<Value> readValue(const pugi::xml_node& node, int depth) {
    // The root dict is read at depth 1 and its values at 2, so an element at depth 129 is refused,
    // plain values included.
    if (depth > kMaxDepth) return std::nullopt;
    const std::string_view name = node.name();
    if (name == "dict") return readDict(node, depth);
    if (name == "array") {
        ValueVector list;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            std::optional<Value> value = readValue(child, depth + 1);
            if (!value) return std::nullopt;
            list.push_back(std::move(*value));
        }
        return Value(std::move(list));
    }
    if (name == "integer") return integerValue(node.child_value());
    if (name == "real") return Value(Value(std::string(trimmed(node.child_value()))).asDouble());
    if (name == "true") return Value(true);
    if (name == "false") return Value(false);
    // string, date and data keep their text; an unknown element too.
    return Value(std::string(node.child_value()));
}

}  // namespace

ValueMap parseDictionary(std::string_view xmlText) {
    pugi::xml_document doc;
    if (!doc.load_buffer(xmlText.data(), xmlText.size(), pugi::parse_default, pugi::encoding_utf8)) return {};
    pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "plist") == 0) {
        pugi::xml_node first = root.first_child();
        while (first && first.type() != pugi::node_element)
            first = first.next_sibling();
        // A plist element with nothing in it leaves root null, which the next check turns into an
        // empty map.
        root = first;
    }
    if (!root || std::strcmp(root.name(), "dict") != 0) return {};
    std::optional<Value> dict = readDict(root, 1);
    if (!dict) return {};
    return std::move(dict->asValueMap());
}

// A missing file, an empty one and unusable text all come back as an empty map, so the caller
// cannot tell them apart.
ValueMap loadDictionary(const std::string& assetName) {
    const std::string text = FileUtils::instance().getStringFromFile(assetName);
    if (text.empty()) return {};
    return parseDictionary(text);
}

}  // namespace eng::plist

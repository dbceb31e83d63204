#pragma once
#include <rapidjson/document.h>

#include <cstddef>
#include <string>
#include <string_view>

// The one way our readers parse JSON: UTF-8 from memory, a byte-order mark
// skipped, iteratively (the parser keeps its nesting on the heap), and a
// document nested deeper than kMaxDepth refused before it is parsed, so that
// no reader, nor anything that walks what it read, can recurse without bound.
namespace eng::json {

// Far above what any of our formats nests (six levels at most) and far below
// what a walk of the document could take on the stack.
inline constexpr int kMaxDepth = 64;

enum class Trailing {
    Ignored,  // the parse stops after the root value (stage, weight and skeleton files)
    Refused,  // only blanks may follow the root value
};

// False with a one-line reason ("nested deeper than 64 levels at byte 64",
// "Invalid value. at byte 0") when the text is no JSON value; the root may be
// of any type.
bool parse(std::string_view text, rapidjson::Document& doc, std::string& why,
           Trailing trailing = Trailing::Refused);

// The byte at which the text first nests deeper than maxDepth arrays and
// objects (strings skipped, the scan ending with the root value), or npos.
std::size_t tooDeepAt(std::string_view text, int maxDepth = kMaxDepth);

}  // namespace eng::json

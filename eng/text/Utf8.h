#pragma once
#include <string>
#include <string_view>

namespace eng::utf8 {

// Code point used for every malformed or truncated byte sequence.
inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes `text` into `out` (cleared first; its capacity is reused). Overlong
// forms, surrogates and values above U+10FFFF become U+FFFD, one per bad byte,
// so broken table text still shows something instead of vanishing.
void decode(std::string_view text, std::u32string& out);

// Appends the UTF-8 form of `cp` (U+FFFD for values that are not scalar values).
void append(std::string& out, char32_t cp);

}  // namespace eng::utf8

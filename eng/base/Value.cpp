/*
 * Implements a tagged value over a variant whose alternative index doubles as the type. Scalar
 * readers share a few helpers: text goes through parseNumber, doubles reach int through toInt, and
 * asFloat and asBool fall back on asDouble. Containers are owned through pointers, so a copy is
 * deep while a move only hands the pointer over. Const container access falls back on shared
 * empties, whereas mutable access replaces whatever else was held.
 */
#include "eng/base/Value.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <type_traits>

namespace eng {

namespace {

double parseNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    // from_chars rejects a leading plus, so without this skip "+5" would read as 0.
    if (i < text.size() && text[i] == '+') ++i;
    double out = 0.0;
    // from_chars ignores the locale, unlike strtod.
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), out);
    if (result.ec != std::errc()) {
        if (result.ec == std::errc::result_out_of_range) {
            const bool negative = i < text.size() && text[i] == '-';
            return negative ? -std::numeric_limits<double>::infinity()
                            : std::numeric_limits<double>::infinity();
        }
        return 0.0;
    }
    return out;
}

// Truncates toward zero; NaN is 0 and out-of-range values clamp instead of
// being undefined behaviour.
int toInt(double v) {
    if (std::isnan(v)) return 0;
    // The bounds are tested before the cast: 3e9 returns the maximum, while -2.7 passes both tests
    // and becomes -2.
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

template <typename T>
std::string shortest(T v) {
    // 64 characters hold any shortest float or double. Keeping T matters: 0.1f gives "0.1", but
    // widened to double first it would give "0.10000000149011612".
    std::array<char, 64> buf{};
    const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    return std::string(buf.data(), result.ptr);
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Handed out by reference on a type mismatch, so they must outlive the call; a local would dangle.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

}  // namespace
// Null text becomes an empty string, not a Null value. Without this overload a string literal
// would convert to bool.
Value::Value(const char* v) : m_data(std::string(v ? v : "")) {}
Value::Value(std::string v) : m_data(std::move(v)) {}
Value::Value(ValueVector v) : m_data(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : m_data(std::make_unique<ValueMap>(std::move(v))) {}

Value::Value(const Value& other)
    : m_data(std::visit(
          [](const auto& v) -> decltype(m_data) {
              using T = std::decay_t<decltype(v)>;
              // A unique_ptr cannot be copied, so the container is rebuilt; its elements are
              // copied through this same constructor, which makes nested trees independent.
              if constexpr (std::is_same_v<T, std::unique_ptr<ValueVector>>) {
                  return std::make_unique<ValueVector>(*v);
              } else if constexpr (std::is_same_v<T, std::unique_ptr<ValueMap>>) {
                  return std::make_unique<ValueMap>(*v);
              } else {
                  return v;
              }
          },
          other.m_data)) {}

// Both assignments build the new value first: other may live inside one of
// our own containers, which the assignment frees.
Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // If copying throws, m_data is still untouched.
        Value copy(other);
        m_data = std::move(copy.m_data);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        Value taken(std::move(other));
        m_data = std::move(taken.m_data);
    }
    return *this;
}

int Value::asInt() const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(m_data) ? 1 : 0;
        case Type::Int:
            return std::get<int>(m_data);
        case Type::Float:
            return toInt(std::get<float>(m_data));
        case Type::Double:
            return toInt(std::get<double>(m_data));
        case Type::String:
            // Parsing as double first allows fractions and exponents: "12.9" gives 12, and "1e10"
            // clamps to the largest int.
            return toInt(parseNumber(std::get<std::string>(m_data)));
        default:
            return 0;
    }
}

float Value::asFloat() const {
    if (const float* f = std::get_if<float>(&m_data)) return *f;
    return static_cast<float>(asDouble());
}

double Value::asDouble() const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(m_data) ? 1.0 : 0.0;
        case Type::Int:
            return std::get<int>(m_data);
        case Type::Float:
            return std::get<float>(m_data);
        case Type::Double:
            return std::get<double>(m_data);
        case Type::String:
            return parseNumber(std::get<std::string>(m_data));
        default:
            return 0.0;
    }
}

bool Value::asBool() const {
    if (const std::string* s = std::get_if<std::string>(&m_data)) {
        // Text is compared, not parsed, so "0.0" and " 0" count as true.
        return !(s->empty() || *s == "0" || equalsIgnoreCase(*s, "false"));
    }
    // Null and containers get 0.0 from asDouble and so are false, even a container with elements;
    // NaN differs from 0.0 and is true.
    return asDouble() != 0.0;
}

std::string Value::asString() const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(m_data) ? "true" : "false";
        case Type::Int:
            return std::to_string(std::get<int>(m_data));
        case Type::Float:
            return shortest(std::get<float>(m_data));
        case Type::Double:
            return shortest(std::get<double>(m_data));
        case Type::String:
            return std::get<std::string>(m_data);
        default:
            return "";
    }
}

const ValueVector& Value::asValueVector() const {
    const auto* p = std::get_if<std::unique_ptr<ValueVector>>(&m_data);
    return p ? **p : kEmptyVector;
}

const ValueMap& Value::asValueMap() const {
    const auto* p = std::get_if<std::unique_ptr<ValueMap>>(&m_data);
    return p ? **p : kEmptyMap;
}

ValueVector& Value::asValueVector() {
    // Any other content is discarded here, and references into a map held until now die with it.
    if (getType() != Type::Vector) m_data = std::make_unique<ValueVector>();
    return *std::get<std::unique_ptr<ValueVector>>(m_data);
}

ValueMap& Value::asValueMap() {
    if (getType() != Type::Map) m_data = std::make_unique<ValueMap>();
    return *std::get<std::unique_ptr<ValueMap>>(m_data);
}

bool Value::operator==(const Value& other) const {
    // Kinds are not converted: int 1 and double 1.0 differ.
    if (getType() != other.getType()) return false;
    switch (getType()) {
        // The variant would compare the pointers, making two equal copies differ, so containers
        // are compared by content.
        case Type::Vector:
            return asValueVector() == other.asValueVector();
        case Type::Map:
            return asValueMap() == other.asValueMap();
        default:
            return m_data == other.m_data;
    }
}

}  // namespace eng

#pragma once
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace eng {

class Value;
using ValueVector = std::vector<Value>;
// Ordered by key so that dumps and iteration are deterministic.
using ValueMap = std::map<std::string, Value>;

// A loosely typed value as plist and engine settings hand them around. The
// as*() readers convert leniently between the scalar kinds and never throw.
class Value {
public:
    enum class Type { Null, Bool, Int, Float, Double, String, Vector, Map };

    Value() = default;
    Value(bool v) : m_data(v) {}
    Value(int v) : m_data(v) {}
    Value(float v) : m_data(v) {}
    Value(double v) : m_data(v) {}
    Value(const char* v);
    Value(std::string v);
    Value(ValueVector v);
    Value(ValueMap v);

    Value(const Value& other);
    Value(Value&& other) noexcept = default;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value() = default;

    Type getType() const { return static_cast<Type>(m_data.index()); }
    bool isNull() const { return getType() == Type::Null; }
    bool isNumber() const {
        const Type t = getType();
        return t == Type::Int || t == Type::Float || t == Type::Double;
    }

    // Numbers from text accept leading blanks and stop at the first character
    // that is not part of a number ("12px" is 12); text that holds no number is 0.
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    // Text is false when empty, "0" or "false" (any case); numbers when zero.
    bool asBool() const;
    // Numbers in their shortest exact form; containers and null give "".
    std::string asString() const;

    // The container, or an empty one when the value holds something else.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    // Mutable access turns a value of another type into an empty container.
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    bool operator==(const Value& other) const;

private:
    // Alternatives in the order of Type. The containers sit behind pointers
    // because Value is still incomplete here.
    std::variant<std::monostate, bool, int, float, double, std::string, std::unique_ptr<ValueVector>,
                 std::unique_ptr<ValueMap>>
        m_data;
};

}  // namespace eng

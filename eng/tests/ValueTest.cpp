/*
 * Checks how a Value converts between types, copies, moves and compares. One table lists source
 * values with their expected int, double, bool and string readings, and a single loop checks every
 * row. The other tests reach into nested vectors and maps to show that a copy shares nothing with
 * its source, that assigning from a child keeps the child's content, and that equality looks at
 * the type too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "eng/base/Value.h"

using eng::Value;
using eng::ValueMap;
using eng::ValueVector;

namespace {

struct Conversion {
    const char* what;
    Value value;
    int asInt;
    double asDouble;
    bool asBool;
    std::string asString;
};

TEST(Value, ScalarsConvertLeniently) {
    const double inf = std::numeric_limits<double>::infinity();
    // Fractions are cut toward zero (-2.75 gives -2) and numbers too large for an int clamp to its
    // maximum. Text is read by its leading number, so "12px" gives 12 and "abc" gives 0, yet "abc"
    // is still true as a bool, unlike "0", "FALSE" and empty text.
    const std::vector<Conversion> cases = {
        {"null", Value(), 0, 0.0, false, ""},
        {"true", Value(true), 1, 1.0, true, "true"},
        {"false", Value(false), 0, 0.0, false, "false"},
        {"int", Value(-7), -7, -7.0, true, "-7"},
        {"zero int", Value(0), 0, 0.0, false, "0"},
        {"float", Value(1.5f), 1, 1.5, true, "1.5"},
        {"negative double truncates", Value(-2.75), -2, -2.75, true, "-2.75"},
        {"double with long digits", Value(46.83967971801758), 46, 46.83967971801758, true,
         "46.83967971801758"},
        {"huge double clamps", Value(1e300), std::numeric_limits<int>::max(), 1e300, true, "1e+300"},
        {"text integer", Value("42"), 42, 42.0, true, "42"},
        {"text fraction", Value("1.5"), 1, 1.5, true, "1.5"},
        {"text with blanks and plus", Value("  +3.25"), 3, 3.25, true, "  +3.25"},
        {"text with trailing junk", Value("12px"), 12, 12.0, true, "12px"},
        {"text exponent", Value("-5e-1"), 0, -0.5, true, "-5e-1"},
        {"text not a number", Value("abc"), 0, 0.0, true, "abc"},
        {"text zero", Value("0"), 0, 0.0, false, "0"},
        {"text false", Value("FALSE"), 0, 0.0, false, "FALSE"},
        {"empty text", Value(""), 0, 0.0, false, ""},
        {"text beyond double range", Value("1e999"), std::numeric_limits<int>::max(), inf, true, "1e999"},
        {"text nan", Value("nan"), 0, std::numeric_limits<double>::quiet_NaN(), true, "nan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        // NaN is unequal even to itself, so it needs its own check.
        if (std::isnan(c.asDouble)) {
            EXPECT_TRUE(std::isnan(c.value.asDouble()));
        } else {
            EXPECT_EQ(c.value.asDouble(), c.asDouble);
            // The float reading has no column because it must equal the double one narrowed.
            EXPECT_EQ(c.value.asFloat(), static_cast<float>(c.asDouble));
        }
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST(Value, ContainersReadAsEmptyWhenTheTypeDiffers) {
    const Value number(3);
    EXPECT_TRUE(number.asValueVector().empty());
    EXPECT_TRUE(number.asValueMap().empty());
    EXPECT_EQ(Value(ValueVector{Value(1)}).asString(), "");
    EXPECT_EQ(Value(ValueMap{{"a", Value(1)}}).asInt(), 0);

    Value grown("text");
    // Unlike the const reads above, the mutable accessor changes the value: the text is dropped
    // and an empty map takes its place.
    grown.asValueMap()["k"] = Value(2);
    EXPECT_EQ(grown.getType(), Value::Type::Map);
    EXPECT_EQ(grown.asValueMap().at("k").asInt(), 2);
}

TEST(Value, CopiesAreDeepAndIndependent) {
    ValueMap inner{{"x", Value(1)}};
    Value original(ValueMap{{"list", Value(ValueVector{Value(inner), Value("s")})}});
    Value copy = original;
    copy.asValueMap()["list"].asValueVector()[0].asValueMap()["x"] = Value(99);

    EXPECT_EQ(original.asValueMap().at("list").asValueVector()[0].asValueMap().at("x").asInt(), 1);
    EXPECT_FALSE(copy == original);
    // Putting the 1 back makes the two equal again, so equality follows nested content and not
    // identity.
    copy.asValueMap()["list"].asValueVector()[0].asValueMap()["x"] = Value(1);
    EXPECT_TRUE(copy == original);

    Value moved = std::move(copy);
    EXPECT_TRUE(moved == original);
}

// Assigning a value from inside its own container must not read freed memory.
TEST(Value, AssignsFromItsOwnChild) {
    Value outer(ValueMap{{"child", Value(ValueMap{{"leaf", Value("kept")}})}});
    outer = outer.asValueMap().at("child");
    EXPECT_EQ(outer.asValueMap().at("leaf").asString(), "kept");

    Value list(ValueVector{Value(ValueVector{Value(5)})});
    // The source lives inside the vector being replaced. Afterwards the list is what its first
    // element was, a vector holding 5.
    list = std::move(list.asValueVector()[0]);
    // Stops the test here if the vector is empty, since indexing it below would be undefined.
    ASSERT_EQ(list.asValueVector().size(), 1u);
    EXPECT_EQ(list.asValueVector()[0].asInt(), 5);
}

TEST(Value, EqualityComparesTypeAndContent) {
    EXPECT_TRUE(Value(1) == Value(1));
    // Both read as 1, but an int and a double are never equal here.
    EXPECT_FALSE(Value(1) == Value(1.0));
    EXPECT_FALSE(Value(1) == Value("1"));
    EXPECT_TRUE(Value() == Value());
}

}  // namespace

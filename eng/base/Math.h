/*
 * Provides the value types for 2D geometry and colour: vectors, sizes, rectangles, a 4x4 matrix
 * and colours in bytes or floats. They are plain data without ownership, and their operators
 * return new values except for the compound assignments. Comparisons with == are exact, and only
 * Vec2 offers one with a tolerance. Rect is built from Vec2 and Size, while the colour types
 * convert into each other, with floats reaching bytes through unitToByte. Named constants are
 * declared inside each type and defined after it, because a type is incomplete within its own
 * body.
 */
#pragma once
#include <cmath>
#include <cstdint>

namespace eng {

constexpr float kPi = 3.14159265358979323846f;
// The constant factor is grouped so that it can be folded at compile time, leaving one
// multiplication.
inline float degreesToRadians(float degrees) { return degrees * (kPi / 180.f); }
inline float radiansToDegrees(float radians) { return radians * (180.f / kPi); }

// Used for points, offsets and anchors alike; a default one is the origin.
struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // The divisor is not checked: dividing by zero gives infinities or NaN, unlike getNormalized,
    // which tests the length first.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x, y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x, y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s, y *= s;
        return *this;
    }
    // Exact per component; use fuzzyEquals for computed positions, where rounding may leave tiny
    // differences.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // Skips the square root, which is enough for comparing lengths, provided the other side is
    // squared as well.
    constexpr float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    // Positive when the vectors point less than a quarter turn apart, zero when they are
    // perpendicular, negative beyond that.
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // The z part of the 3D cross product: positive when `o` lies counter-clockwise of this vector,
    // so (1, 0) cross (0, 1) is 1, and zero when the two are parallel.
    constexpr float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    // Angle of the vector against the x axis, in radians.
    float getAngle() const { return std::atan2(y, x); }
    // The zero vector has no direction and comes back as zero instead of dividing by zero.
    Vec2 getNormalized() const {
        const float len = length();
        return len > 0.f ? Vec2{x / len, y / len} : Vec2{};
    }
    // Rotated counter-clockwise by `radians` around the origin.
    Vec2 rotated(float radians) const {
        const float c = std::cos(radians), s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
    // `t` is not clamped: 0 gives this vector and 1 gives `to`, while 1.5 continues half the
    // distance past it.
    constexpr Vec2 lerp(const Vec2& to, float t) const { return {x + (to.x - x) * t, y + (to.y - y) * t}; }
    // The tolerance applies to each axis separately, so the accepted area is a square and its
    // corners lie farther away than epsilon.
    bool fuzzyEquals(const Vec2& o, float epsilon) const {
        return std::fabs(x - o.x) <= epsilon && std::fabs(y - o.y) <= epsilon;
    }

    static const Vec2 ZERO;
    static const Vec2 ONE;
    // Anchors are fractions of a size with y growing upwards: 0 is the left or bottom edge and 1
    // the right or top one.
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

// Lets the scalar stand on the left as well, by handing over to the member operator.
inline constexpr Vec2 operator*(float s, const Vec2& v) { return v * s; }

inline constexpr Vec2 Vec2::ZERO{0.f, 0.f};
inline constexpr Vec2 Vec2::ONE{1.f, 1.f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0.f, 0.f};
inline constexpr Vec2 Vec2::ANCHOR_TOP_LEFT{0.f, 1.f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_RIGHT{1.f, 0.f};
inline constexpr Vec2 Vec2::ANCHOR_TOP_RIGHT{1.f, 1.f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_LEFT{0.f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_RIGHT{1.f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1.f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0.f};

struct Vec3 {
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
};

// Neither value is checked for being negative; code that needs an area has to test for that, as
// fitWindow does.
struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    // Explicit, so that a size is not taken for a position unless the caller asks for it.
    explicit constexpr operator Vec2() const { return {width, height}; }

    static const Size ZERO;
};

inline constexpr Size Size::ZERO{0.f, 0.f};

// The origin is the corner with the smallest x and y, as long as the size is not negative. Nothing
// normalises a negative size: x = 10 with width -5 has a maximum of 5, below its minimum, and
// containsPoint then holds for no point.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    constexpr float getMaxY() const { return origin.y + size.height; }

    // Edges count as inside, so a tap on a button's border still hits it.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Tests that no axis separates the two. The comparisons are strict, so rectangles that merely
    // touch intersect: 0 to 10 and 10 to 20 share the edge at 10.
    constexpr bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // The smallest rectangle that covers both, including any gap between them.
    Rect unionWithRect(const Rect& r) const;
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }

    static const Rect ZERO;
};

inline constexpr Rect Rect::ZERO{0.f, 0.f, 0.f, 0.f};

// Column-major 4x4 matrix: m[column * 4 + row], as GL expects it.
struct Mat4 {
    // Starts as the identity, which the factories, getInversed and isIdentity rely on. Because it
    // is stored by columns, each group of four is one column, and the last group holds the
    // translation.
    float m[16] = {1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f};

    static Mat4 identity() { return Mat4{}; }
    static Mat4 createTranslation(float x, float y, float z = 0.f);
    static Mat4 createScale(float x, float y, float z = 1.f);
    // Counter-clockwise rotation about the z axis, in radians.
    static Mat4 createRotationZ(float radians);
    // Takes the edges of the visible box; zNear and zFar are distances along the negative z axis.
    static Mat4 createOrthographic(float left, float right, float bottom, float top, float zNear, float zFar);

    // In a * b, `b` acts on a point first, so a parent's transform goes on the left of its
    // child's.
    Mat4 operator*(const Mat4& o) const;
    // Appends on the right: the new factor acts on points before what the matrix already held.
    Mat4& operator*=(const Mat4& o) { return *this = *this * o; }
    bool operator==(const Mat4& o) const;

    Vec3 transformPoint(const Vec3& p) const;
    Vec2 transformPoint(const Vec2& p) const;
    // The inverse; the identity when the matrix is singular.
    Mat4 getInversed() const;
    // Exact, so a matrix multiplied by its computed inverse may fail this through rounding.
    bool isIdentity() const { return *this == Mat4{}; }

    static const Mat4 IDENTITY;
};

inline const Mat4 Mat4::IDENTITY{};

// Declared ahead because Color3B has constructors that take them; those can only be defined once
// both types are complete, hence their place at the end.
struct Color4B;
struct Color4F;

// Opaque colour in bytes, white by default; converting from a colour with alpha drops the alpha
// without blending it in.
struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    explicit Color3B(const Color4B& c);
    explicit Color3B(const Color4F& c);
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B RED;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B YELLOW;
    static const Color3B GRAY;
};

// Defaults to opaque white, since alpha starts at 255 like the other channels.
struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    explicit Color4B(const Color4F& c);
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }

    static const Color4B WHITE;
    static const Color4B BLACK;
    static const Color4B TRANSPARENT_BLACK;
};

// Channels nominally run from 0 to 1 but are not clamped here; values outside are kept until a
// conversion to bytes clamps them.
struct Color4F {
    float r = 1.f;
    float g = 1.f;
    float b = 1.f;
    float a = 1.f;

    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr explicit Color4F(const Color3B& c, float a_ = 1.f)
        : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(a_) {}
    // Dividing by 255 maps the full byte range onto 0 to 1, and the conversion back restores each
    // byte: 128 becomes about 0.502, then 128.5 before truncation, and 128 again.
    constexpr explicit Color4F(const Color4B& c)
        : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
    constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4F& o) const { return !(*this == o); }

    static const Color4F WHITE;
    static const Color4F BLACK;
};

inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};
inline constexpr Color3B Color3B::RED{255, 0, 0};
inline constexpr Color3B Color3B::GREEN{0, 255, 0};
inline constexpr Color3B Color3B::BLUE{0, 0, 255};
inline constexpr Color3B Color3B::YELLOW{255, 255, 0};
inline constexpr Color3B Color3B::GRAY{166, 166, 166};
inline constexpr Color4B Color4B::WHITE{255, 255, 255, 255};
inline constexpr Color4B Color4B::BLACK{0, 0, 0, 255};
// All channels are zero, so it differs from BLACK in alpha alone; a default Color4B is opaque
// white instead.
inline constexpr Color4B Color4B::TRANSPARENT_BLACK{0, 0, 0, 0};
inline constexpr Color4F Color4F::WHITE{1.f, 1.f, 1.f, 1.f};
inline constexpr Color4F Color4F::BLACK{0.f, 0.f, 0.f, 1.f};

// 0..1 float channel to a byte, rounded and clamped.
uint8_t unitToByte(float v);

// Defined here rather than in the class because they read members of Color4B and Color4F, and they
// are inline so that several sources may include the header.
inline Color3B::Color3B(const Color4B& c) : r(c.r), g(c.g), b(c.b) {}
inline Color3B::Color3B(const Color4F& c) : r(unitToByte(c.r)), g(unitToByte(c.g)), b(unitToByte(c.b)) {}
inline Color4B::Color4B(const Color4F& c)
    : r(unitToByte(c.r)), g(unitToByte(c.g)), b(unitToByte(c.b)), a(unitToByte(c.a)) {}

}  // namespace eng

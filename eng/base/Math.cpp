/*
 * Implements the larger operations of the math types: rounding a channel to a byte, joining
 * rectangles, and building, multiplying, applying and inverting 4x4 matrices. The matrix factories
 * start from the identity that a default Mat4 holds and overwrite only the elements they need.
 * Translations therefore sit in elements 12 to 14, which both transformPoint overloads add after
 * the linear part.
 */
#include "eng/base/Math.h"

#include <algorithm>

namespace eng {

uint8_t unitToByte(float v) {
    const float scaled = std::clamp(v, 0.f, 1.f) * 255.f + 0.5f;
    return static_cast<uint8_t>(scaled);
}

// An empty rectangle still counts through its origin: joining Rect::ZERO with one that spans 10 to
// 20 gives 0 to 20.
Rect Rect::unionWithRect(const Rect& r) const {
    const float minX = std::min(getMinX(), r.getMinX());
    const float minY = std::min(getMinY(), r.getMinY());
    const float maxX = std::max(getMaxX(), r.getMaxX());
    const float maxY = std::max(getMaxY(), r.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

Mat4 Mat4::createTranslation(float x, float y, float z) {
    Mat4 t;
    t.m[12] = x;
    t.m[13] = y;
    t.m[14] = z;
    return t;
}

Mat4 Mat4::createScale(float x, float y, float z) {
    Mat4 t;
    t.m[0] = x;
    t.m[5] = y;
    t.m[10] = z;
    return t;
}

// The first column is where the x axis lands, (c, s), and the second where the y axis lands, (-s,
// c); a quarter turn takes (1, 0) to (0, 1).
Mat4 Mat4::createRotationZ(float radians) {
    Mat4 t;
    const float c = std::cos(radians), s = std::sin(radians);
    t.m[0] = c;
    t.m[1] = s;
    t.m[4] = -s;
    t.m[5] = c;
    return t;
}

// Maps left and right to -1 and 1, likewise bottom and top, and z = -zNear and z = -zFar to -1 and
// 1. For left 0 and right 200, x = 50 gives 50 * 0.01 - 1 = -0.5. Each pair must differ, or the
// division is by zero.
Mat4 Mat4::createOrthographic(float left, float right, float bottom, float top, float zNear, float zFar) {
    Mat4 t;
    t.m[0] = 2.f / (right - left);
    t.m[5] = 2.f / (top - bottom);
    t.m[10] = -2.f / (zFar - zNear);
    t.m[12] = -(right + left) / (right - left);
    t.m[13] = -(top + bottom) / (top - bottom);
    t.m[14] = -(zFar + zNear) / (zFar - zNear);
    return t;
}

// The product applies `o` first and this matrix second. It is built in a separate `r`, since both
// operands are read until the last column is done; that also lets operator*= pass its own matrix.
Mat4 Mat4::operator*(const Mat4& o) const {
    // Column by column as a sum of scaled columns; the compiler vectorises this form.
    Mat4 r;
    for (int col = 0; col < 4; ++col) {
        const float b0 = o.m[col * 4 + 0], b1 = o.m[col * 4 + 1], b2 = o.m[col * 4 + 2],
                    b3 = o.m[col * 4 + 3];
        for (int row = 0; row < 4; ++row) {
            r.m[col * 4 + row] = m[row] * b0 + m[4 + row] * b1 + m[8 + row] * b2 + m[12 + row] * b3;
        }
    }
    return r;
}

// Exact comparison without tolerance, so matrices that differ by a rounding error are unequal.
bool Mat4::operator==(const Mat4& o) const { return std::equal(m, m + 16, o.m); }

// The bottom row is ignored and nothing is divided by w, so the result holds for affine and
// orthographic matrices but not for perspective ones.
Vec3 Mat4::transformPoint(const Vec3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// The same as the Vec3 overload with z = 0, with the resulting z dropped.
Vec2 Mat4::transformPoint(const Vec2& p) const {
    return {m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]};
}

Mat4 Mat4::getInversed() const {
    // Cofactor expansion; exact enough for the affine transforms of a 2D scene.
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

    // The determinant comes from the first row of the matrix and the cofactors already in the
    // first column of `inv`. Scaling by (2, 4, 1) gives inv[0] = 4 and det = 8, hence 4 / 8 = 0.5
    // for x.
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Only an exact zero or a non-finite determinant counts as singular; a tiny one still goes
    // through and gives very large elements.
    if (det == 0.f || !std::isfinite(det)) return Mat4{};
    Mat4 r;
    const float invDet = 1.f / det;
    for (int i = 0; i < 16; ++i)
        r.m[i] = inv[i] * invDet;
    return r;
}

}  // namespace eng

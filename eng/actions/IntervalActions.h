/*
 * Declares the actions that change a node over time, and a plain delay. Those that touch the node
 * read their starting values in startWithTarget and write new ones in update, so a start must come
 * before the first update. The To actions hold an absolute end and the By actions a change;
 * MoveTo, BezierTo and JumpTo turn their end into a change at the start and then reuse the update
 * of their By class. Scales, rotations and colours write values computed from their own start, so
 * two of one kind on a node overwrite each other instead of adding up.
 */
#pragma once
#include <cstdint>

#include "eng/actions/Action.h"
#include "eng/base/Math.h"

namespace eng {

// Relative moves stack: two of them on one node add up, and a position set
// by someone else during the move shifts the rest of the path with it.
class RelativeMove : public ActionInterval {
public:
    void startWithTarget(Node* target) override;

protected:
    explicit RelativeMove(float duration) : ActionInterval(duration) {}
    // Puts the target at the start plus `offset`.
    void placeAt(const Vec2& offset);

private:
    // Where offset 0 lies; placeAt moves it when the node is moved from outside.
    Vec2 m_start;
    // The position last set by this action, compared with the node's real one to detect outside
    // movement.
    Vec2 m_previous;
};

class MoveBy : public RelativeMove {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void update(float t) override;
    MoveBy* reverse() const override;
    const char* typeName() const override { return "MoveBy"; }

protected:
    MoveBy(float duration, const Vec2& delta) : RelativeMove(duration), m_delta(delta) {}
    Vec2 m_delta;
};

// A MoveBy whose delta is filled in at the start. Its reverse() logs an error and returns null,
// because the place it came from is not part of the action.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    MoveBy* reverse() const override;
    const char* typeName() const override { return "MoveTo"; }

private:
    MoveTo(float duration, const Vec2& position) : MoveBy(duration, Vec2{}), m_end(position) {}
    // Kept apart from m_delta, which is overwritten on each start.
    Vec2 m_end;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    const char* typeName() const override { return "ScaleTo"; }

protected:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), m_endX(sx), m_endY(sy) {}
    // Absolute scales. ScaleBy passes its factors here at construction and replaces them with real
    // ends when it starts.
    float m_endX, m_endY;
    float m_startX = 1.f, m_startY = 1.f;
};

// Multiplies the scale found at the start, so a factor of 2 is undone by a reverse with 0.5. When
// either factor is 0, reverse() returns null.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    ScaleBy* reverse() const override;
    const char* typeName() const override { return "ScaleBy"; }

private:
    ScaleBy(float duration, float sx, float sy) : ScaleTo(duration, sx, sy), m_byX(sx), m_byY(sy) {}
    // The factors have their own fields because m_endX and m_endY are overwritten on each start.
    float m_byX, m_byY;
};

// Degrees, clockwise. RotateTo turns the shorter way.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    const char* typeName() const override { return "RotateTo"; }

private:
    RotateTo(float duration, float degrees) : ActionInterval(duration), m_end(degrees) {}
    float m_end;
    float m_start = 0.f;
    // The signed turn, from -180 to 180 once started.
    float m_diff = 0.f;
};

// Turns by the full angle given, with no shortening, and a negative angle turns the other way.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* reverse() const override;
    const char* typeName() const override { return "RotateBy"; }

private:
    RotateBy(float duration, float degrees) : ActionInterval(duration), m_delta(degrees) {}
    float m_delta;
    float m_start = 0.f;
};

// Fades from the opacity the node has at the start, so the visible change may be smaller than the
// full range.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    const char* typeName() const override { return "FadeTo"; }

protected:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), m_to(opacity) {}
    uint8_t m_to;
    uint8_t m_from = 255;
};

// Does not set the opacity to 0 first: on a node already at 255 nothing changes, so hide the
// node's opacity beforehand for a full fade.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeTo* reverse() const override;
    const char* typeName() const override { return "FadeIn"; }

private:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

// Changes the opacity alone; the node's visible flag stays as it is.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeTo* reverse() const override;
    const char* typeName() const override { return "FadeOut"; }

private:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    const char* typeName() const override { return "TintTo"; }

private:
    TintTo(float duration, const Color3B& color) : ActionInterval(duration), m_to(color) {}
    Color3B m_to;
    // Read from the node at the start.
    Color3B m_from;
};

// Adds a signed amount to each channel. Results are clamped to 0..255, so reverse() restores the
// old colour only if no channel hit a limit.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* reverse() const override;
    const char* typeName() const override { return "TintBy"; }

private:
    TintBy(float duration, int16_t r, int16_t g, int16_t b)
        : ActionInterval(duration), m_dr(r), m_dg(g), m_db(b) {}
    // Signed and wider than a byte, so that changes from -255 to 255 fit.
    int16_t m_dr, m_dg, m_db;
    int16_t m_fromR = 0, m_fromG = 0, m_fromB = 0;
};

// A cubic Bezier path; the points are relative to the start for BezierBy and
// absolute for BezierTo.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// The path begins at offset 0, so the config holds three points and not four.
class BezierBy : public RelativeMove {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    void update(float t) override;
    BezierBy* reverse() const override;
    const char* typeName() const override { return "BezierBy"; }

protected:
    BezierBy(float duration, const BezierConfig& config) : RelativeMove(duration), m_config(config) {}
    // Offsets from the start. In BezierTo these hold the absolute points until startWithTarget
    // converts them.
    BezierConfig m_config;
};

class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    BezierBy* reverse() const override;
    const char* typeName() const override { return "BezierTo"; }

private:
    BezierTo(float duration, const BezierConfig& config) : BezierBy(duration, config), m_absolute(config) {}
    // The points as given, from which the offsets are worked out on each start.
    BezierConfig m_absolute;
};

// A straight move with parabolic hops added to y. The hops are symmetric, so reverse() negates the
// delta and keeps height and count.
class JumpBy : public RelativeMove {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    void update(float t) override;
    JumpBy* reverse() const override;
    const char* typeName() const override { return "JumpBy"; }

protected:
    // A count below 1 becomes 1, since with 0 jumps the arc would vanish.
    JumpBy(float duration, const Vec2& delta, float height, int jumps)
        : RelativeMove(duration), m_delta(delta), m_height(height), m_jumps(jumps < 1 ? 1 : jumps) {}
    Vec2 m_delta;
    float m_height;
    int m_jumps;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    JumpBy* reverse() const override;
    const char* typeName() const override { return "JumpTo"; }

private:
    JumpTo(float duration, const Vec2& position, float height, int jumps)
        : JumpBy(duration, Vec2{}, height, jumps), m_end(position) {}
    // The landing point; m_delta stays zero until the start works it out from the node's position.
    Vec2 m_end;
};

// Toggles visibility `times` times; the node's own visibility comes back when it stops.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Blink* reverse() const override;
    const char* typeName() const override { return "Blink"; }

private:
    // update divides by the count, so it is held at 1 or more.
    Blink(float duration, int times) : ActionInterval(duration), m_times(times < 1 ? 1 : times) {}
    int m_times;
    // Taken at the start and put back both at t = 1 and in stop().
    bool m_originalVisible = true;
};

// Has no update of its own, as only its length counts. The reverse is a delay of the same length,
// which keeps the gaps when a chain of actions is reversed.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* reverse() const override;
    // Tells a container that the steps before the end can be skipped.
    bool onlyWaits() const override { return true; }
    const char* typeName() const override { return "DelayTime"; }

private:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

}  // namespace eng

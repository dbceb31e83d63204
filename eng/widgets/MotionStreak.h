#pragma once
#include <string>
#include <vector>

#include "eng/core/Node.h"
#include "eng/render/ProgramStateHolder.h"
#include "eng/render/RenderCommand.h"
#include "eng/render/Types.h"

namespace eng {

class Texture2D;

// A fading trail behind a moving node. Every frame it samples its own
// position (in its parent's space) and keeps it as a new point once it lies
// at least the minimum segment away from the newest; each point lives for
// the fade time, its alpha falling with the time it has left. The trail is
// drawn as a strip of the stroke width in the parent's space: the streak's
// own rotation and scale do not apply. The texture's horizontal axis runs
// along the trail, its vertical axis across it.
class MotionStreak : public Node, public ProgramStateHolder {
public:
    // Null when the texture cannot be read.
    static MotionStreak* create(float fadeSeconds, float minSegment, float strokeWidth, const Color3B& color,
                                const std::string& texturePath);
    static MotionStreak* create(float fadeSeconds, float minSegment, float strokeWidth, const Color3B& color,
                                Texture2D* texture);
    ~MotionStreak() override;

    bool initWithFade(float fadeSeconds, float minSegment, float strokeWidth, const Color3B& color,
                      Texture2D* texture);

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture; }
    void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const { return m_blend; }
    float getFadeTime() const { return m_fade; }
    float getMinSegment() const { return m_minSegment; }
    float getStrokeWidth() const { return m_stroke; }
    void setStrokeWidth(float width) { m_stroke = width; }

    // Points alive now.
    size_t getPointCount() const { return m_points.size(); }
    // Forgets every point.
    void reset() { m_points.clear(); }

    // Schedules its update on every entry, so that one taken from a pool (whose return cleans the
    // node up) trails again.
    void onEnter() override;
    void update(float dt) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    const char* typeName() const override { return "MotionStreak"; }

private:
    MotionStreak();
    void buildStrip();

    struct Point {
        Vec2 at;
        float life;  // seconds left
    };

    float m_fade = 0.f;
    float m_minSegment = 0.f;
    float m_stroke = 0.f;
    Texture2D* m_texture = nullptr;
    BlendFunc m_blend = BlendFunc::ALPHA_PREMULTIPLIED;
    bool m_blendSet = false;
    size_t m_maxPoints = 0;
    std::vector<Point> m_points;  // oldest first
    std::vector<V3F_C4B_T2F> m_vertices;
    std::vector<uint16_t> m_indices;
    Mat4 m_parentTransform;
    TrianglesCommand m_command;
};

}  // namespace eng

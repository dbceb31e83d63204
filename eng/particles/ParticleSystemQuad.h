#pragma once
#include <string>
#include <vector>

#include "eng/particles/ParticleSystem.h"
#include "eng/render/RenderCommand.h"

namespace eng {

class SpriteFrame;

// A particle system drawn as one textured quad per particle, all in one quad
// command. Every quad shows the same texture rectangle.
class ParticleSystemQuad : public ParticleSystem {
public:
    // An empty system, to be initialised by the caller.
    static ParticleSystemQuad* create();
    // From a plist definition file (an asset name); null when it cannot be read.
    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* create(const ValueMap& dictionary);
    static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);

    bool initWithTotalParticles(int numberOfParticles) override;
    void setTotalParticles(int total) override;

    // Sets the texture (when it differs) and shows the whole texture on every quad.
    void setTexture(Texture2D* texture) override;
    // Sets the texture (when it differs) and shows `rect` (in pixels) on every quad.
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    // The frame's texture and rectangle.
    void setDisplayFrame(SpriteFrame* frame);

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // The quads as they will be drawn (brought up to the last step first).
    const std::vector<V3F_C4B_T2F_Quad>& quads() {
        refreshQuads();
        return m_quads;
    }
    const char* typeName() const override { return "ParticleSystemQuad"; }

protected:
    ParticleSystemQuad();
    void updateParticleQuads() override;
    // Texture coordinates of `rect` (pixels) on every quad, top corners on the rectangle's top edge.
    void initTexCoordsWithRect(const Rect& rect);

    std::vector<V3F_C4B_T2F_Quad> m_quads;
    QuadCommand m_quadCommand;

private:
    void growQuads(int total);
    Rect m_texRect;
};

}  // namespace eng

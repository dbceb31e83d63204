#pragma once
#include <string>

#include "base/List.h"
#include "eng/particles/ParticleSystemQuad.h"

namespace eng {
class SpriteFrame;
class Texture2D;
}  // namespace eng

// A quad particle system whose particles each show one frame of a list of
// sprite frames, all in the emitter's one texture, so that debris flies as
// several different fragments in one draw. Calling order: create, set the
// texture with setTextureEx once, then at every play ClearSpriteFrame,
// AddSpriteFrame for each frame, UpdateAnimationSheetList and start.
class AWParticleAniSheet : public eng::ParticleSystemQuad {
public:
    // From the built-in definition of that path, without frames; null when no
    // definition has the path's file name or it does not initialise.
    static AWParticleAniSheet* create(const std::string& path);

    void ClearSpriteFrame() { m_ListSpriteFrame.clear(); }
    // Appends the frame unless that same frame is listed already.
    void AddSpriteFrame(eng::SpriteFrame* frame);
    const List<eng::SpriteFrame*>& GetSpriteFrames() const { return m_ListSpriteFrame; }
    // Slot k shows frame k mod n, upside down against the plain quad mapping.
    // With no frame listed the emitter draws nothing until frames come.
    void UpdateAnimationSheetList();
    // Slot k shows cell (k mod columns, k div columns) of a grid over the whole texture.
    void SetAnimationSheet(int columns, int rows);
    // Sets the texture and its blending and leaves every slot's rectangle as it is.
    void setTextureEx(eng::Texture2D* texture);

    std::string getDescription() const;
    void draw(eng::Renderer* renderer, const eng::Mat4& transform, uint32_t flags) override;
    const char* typeName() const override { return "AWParticleAniSheet"; }

private:
    AWParticleAniSheet() = default;
    void SetSlot(size_t slot, float left, float right, float top, float bottom);

    List<eng::SpriteFrame*> m_ListSpriteFrame;
    bool m_bFramesWritten = true;
};

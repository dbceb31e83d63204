/*
 * Gives the particle slots of a quad system their own texture rectangles, taken from a list of
 * sprite frames or from a regular grid. AddSpriteFrame only collects; UpdateAnimationSheetList
 * turns the frames' rectangles into texture coordinates by dividing by the texture's size, so the
 * texture has to be set first. Both ways write through SetSlot and set the flag that draw()
 * checks.
 */
#include "effects/AWParticleAniSheet.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "eng/render/SpriteFrame.h"
#include "eng/render/Texture2D.h"
#include "services/AWResPlist.h"

AWParticleAniSheet* AWParticleAniSheet::create(const std::string& path) {
    const eng::ValueMap* definition = AWResPlist::Instance()->GetDictionary(path);
    if (!definition) return nullptr;
    auto* sheet = new (std::nothrow) AWParticleAniSheet();
    if (!sheet) return nullptr;
    if (!sheet->initWithDictionary(*definition)) {
        // Not yet autoreleased here, so it is deleted directly.
        delete sheet;
        return nullptr;
    }
    sheet->autorelease();
    return sheet;
}

void AWParticleAniSheet::AddSpriteFrame(eng::SpriteFrame* frame) {
    if (!frame) return;
    // Compares pointers: two frame objects with equal rectangles both stay and each takes its
    // share of the slots.
    if (std::find(m_ListSpriteFrame.begin(), m_ListSpriteFrame.end(), frame) != m_ListSpriteFrame.end())
        return;
    m_ListSpriteFrame.Add(frame);
}

// The slot is not range-checked; both callers loop within m_quads.
void AWParticleAniSheet::SetSlot(size_t slot, float left, float right, float top, float bottom) {
    eng::V3F_C4B_T2F_Quad& quad = m_quads[slot];
    quad.tl.texCoords = {left, bottom};
    quad.bl.texCoords = {left, top};
    quad.tr.texCoords = {right, bottom};
    quad.br.texCoords = {right, top};
}

void AWParticleAniSheet::UpdateAnimationSheetList() {
    // An empty list has no frame to give: nothing is written and nothing drawn.
    m_bFramesWritten = !m_ListSpriteFrame.empty();
    if (!m_bFramesWritten || !m_texture) return;
    const auto width = static_cast<float>(m_texture->getPixelsWide());
    const auto height = static_cast<float>(m_texture->getPixelsHigh());
    if (width <= 0.f || height <= 0.f) return;
    const size_t frames = m_ListSpriteFrame.size();
    // A negative particle total is raised to 0 first, as the cast to size_t would make it huge.
    const size_t slots = std::min(m_quads.size(), static_cast<size_t>(std::max(getTotalParticles(), 0)));
    for (size_t k = 0; k < slots; ++k) {
        // Three frames fill the slots as 0,1,2,0,1,2. A rectangle at x 128, 64 wide, in a texture
        // 512 wide spans u 0.25 to 0.375.
        const eng::Rect& r = m_ListSpriteFrame[k % frames]->getRect();
        SetSlot(k, r.origin.x / width, (r.origin.x + r.size.width) / width, r.origin.y / height,
                (r.origin.y + r.size.height) / height);
    }
}

void AWParticleAniSheet::SetAnimationSheet(int columns, int rows) {
    if (columns <= 0 || rows <= 0) return;
    m_bFramesWritten = true;
    const float du = 1.f / static_cast<float>(columns);
    const float dv = 1.f / static_cast<float>(rows);
    const auto perRow = static_cast<size_t>(columns);
    for (size_t k = 0; k < m_quads.size(); ++k) {
        // Slots fill row by row: with 4 columns and 2 rows, slot 5 is column 1, row 1, so left is
        // 0.25 and top 0.5.
        const float left = static_cast<float>(k % perRow) * du;
        const float top = static_cast<float>(k / perRow) * dv;
        SetSlot(k, left, left + du, top, top + dv);
    }
}

void AWParticleAniSheet::setTextureEx(eng::Texture2D* texture) {
    if (m_texture && texture && m_texture->getName() == texture->getName()) return;
    // Calls the base version by name, past any override in ParticleSystemQuad, so the rectangles
    // written by SetSlot survive.
    eng::ParticleSystem::setTexture(texture);
}

std::string AWParticleAniSheet::getDescription() const {
    char text[96];
    std::snprintf(text, sizeof text, "<AWParticleAniSheet | Tag = %d, Total Particles = %d>", getTag(),
                  getTotalParticles());
    return text;
}

void AWParticleAniSheet::draw(eng::Renderer* renderer, const eng::Mat4& transform, uint32_t flags) {
    if (!m_bFramesWritten) return;
    eng::ParticleSystemQuad::draw(renderer, transform, flags);
}

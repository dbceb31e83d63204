#pragma once
#include <array>
#include <string>

#include "effects/AWParticle.h"
#include "eng/base/Math.h"
#include "eng/render/Types.h"
#include "tables/AWCommon.h"

namespace eng {
class Sprite;
}

class AWBoard;

// The pooled effect EffectKind::Line: the sprite blasts of the line pieces. A row,
// column or diagonal-cross blast stretches a light line and fires shots along
// it; the bonus cross is the short form; the bomb-and-line combinations show
// an enlarging piece sprite and two big shots. Every sprite comes from the
// sprite pool and goes back to it when its part ends (or when the node is
// given back early), and the node goes back to the object pool by itself:
// 2.5 s after a blast, at the end of a combination sprite.
class AWLineEffect : public AWParticle {
public:
    // Sprite families.
    enum class eLineType : int { Line = 0, Shot = 1, Piece = 2 };
    // Directions: row, column, "\" diagonal (top left to bottom right), "/" diagonal.
    enum class LineType : int { Row = 0, Column = 1, Backslash = 2, Slash = 3 };

    // A node of this kind from the object pool under parent; null when the pool has none of this class.
    static AWLineEffect* Take(eng::Node* parent, AWBoard* board);

    using AWParticle::init;
    bool init() override;
    void cleanup() override;

    // A pooled sprite of the family and colour as a child of the node, or null:
    // colour 0 draws a random colour (lines any of six, shots never white),
    // other colours outside 1 to 6 have a shot but no line, and pieces need a colour.
    eng::Sprite* GetLineSprite(eLineType family, ColorType color);

    void LineXEffect(const eng::Vec3& pos, ColorType color);
    void LineYEffect(const eng::Vec3& pos, ColorType color);
    // Both diagonals; the short form is the bonus cross.
    void LineCEffect(const eng::Vec3& pos, ColorType color, bool shortForm);
    // The shots of a blast from the node's place; short only shortens the diagonal ones.
    void LineShotEffect(ColorType color, LineType direction, bool shortForm);
    // The enlarging piece sprites of a line combination; each ends with a big bomb's middle
    // light at pos on the node's parent and the node back in the pool.
    void CombineBrust_Sprite1(const eng::Vec3& pos, ColorType color, bool rotated);
    void CombineBrust_Sprite2(const eng::Vec3& pos, ColorType color, bool rotated);
    // Two big shots from the centre along one direction.
    void LineShotBigEffect(const eng::Vec3& pos, ColorType color, LineType direction);
    void Reset(const eng::Vec3& pos);
    // The frame of the family in the colour; colour 0 draws one at random, so ask with a colour
    // when nothing may draw (the stage build sizing the sprite pool).
    const std::string* FrameOf(eLineType family, ColorType color) const;
    // Back to the object pool now, its sprites to the sprite pool.
    void Restore();

    const char* typeName() const override { return "AWLineEffect"; }

private:
    friend struct AWLineEffectTestAccess;

    // A sprite the node holds and the frame it was taken by.
    struct stSlot {
        eng::Sprite* sprite = nullptr;
        const std::string* frame = nullptr;
        eng::BlendFunc blend;
    };
    static constexpr int kColors = 6;

    // Takes a sprite into slot (giving back what it held); false when there is none for the pair.
    bool Fill(stSlot& slot, eLineType family, ColorType color);
    // Hides the slot's sprite and gives it back to the sprite pool; the slot lets go of it.
    void GiveBack(stSlot& slot);
    void GiveBackAll();
    // A row or column blast: its line along the direction and its two shots.
    void StraightBlast(stSlot& slot, const eng::Vec3& pos, ColorType color, float rotation,
                       LineType direction);
    // The stretching line of a row, column or cross blast.
    void StretchLine(stSlot& slot, ColorType color, float rotation, float scale, float time);
    // A shot sprite moved from start to target; it goes back when it arrives.
    void Shoot(stSlot& slot, ColorType color, const eng::Vec2& start, int localZ, float rotation, float scale,
               const eng::Vec2& target, float time);
    void CombineSprite(stSlot& slot, const eng::Vec3& pos, ColorType color, float rotation, float delay);
    // After the release time the node and whatever it still holds go back.
    void ReleaseAfter(float seconds);

    // The lines, the shots, the combination sprites and the big shots below.
    static constexpr size_t kSlotCount = 4 + 4 + 2 + 4;
    stSlot m_pLineX;
    stSlot m_pLineY;
    stSlot m_pLineC1;
    stSlot m_pLineC2;
    std::array<stSlot, 4> m_pShot;
    stSlot m_pCombine1;
    stSlot m_pCombine2;
    std::array<stSlot, 4> m_pBigShot;
    // By ColorType - 1: red, yellow, green, blue, purple, white (which also serves orange).
    std::array<std::string, kColors> m_LineFrames;
    std::array<std::string, kColors> m_ShotFrames;
    std::array<std::string, kColors> m_PieceFrames;
    float m_fLineScale = 24.f;
    float m_fLineTime = 1.05f;
    float m_fShortLineScale = 7.f;
    float m_fShortLineTime = 0.6f;
    float m_fShotDist = 0.f;
    float m_fShotTime = 1.17f;
    float m_fShortShotDist = 0.f;
    float m_fShortShotTime = 0.2f;
    float m_fReleaseTime = 2.5f;
    float m_fFadeDiv = 0.8f;
};

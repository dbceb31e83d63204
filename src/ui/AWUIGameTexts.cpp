/*
 * Shows short-lived texts over the game: floating scores on the board, banners read from the text
 * table, and a flash at the moves counter. Each one runs on its own actions and cleans up at their
 * end, pooled nodes going back to the pool and banners removing themselves. Nothing is shown until
 * the HUD is built.
 */
#include <string>

#include "board/AWBoard.h"
#include "board/AWMatchDefine.h"
#include "eng/actions/Actions.h"
#include "eng/render/Sprite.h"
#include "eng/text/Label.h"
#include "services/AWFontSystem.h"
#include "services/AWObjectPool.h"
#include "tables/AWCSVSystem.h"
#include "ui/AWUIGame.h"

namespace {

constexpr int kScoreFontSubType = 3;
constexpr int kShuffleTextRow = 63;
constexpr int kJellyMonTextRow = 17;
constexpr const char* kBonusFrame = "bonus_text.png";

}  // namespace

eng::Color3B AWUIGame::ScoreTextColor(ColorType color) {
    switch (color) {
        case ColorType::RED:
            return {255, 40, 40};
        case ColorType::YELLOW:
            return {255, 255, 0};
        case ColorType::GREEN:
            return {16, 228, 16};
        case ColorType::BLUE:
            return {41, 137, 255};
        case ColorType::PURPLE:
            return {255, 0, 255};
        default:
            return {255, 255, 255};
    }
}

void AWUIGame::ScoreText(AWBoard* board, int score, const eng::Vec3& pos, ColorType color) {
    // The floating score only shows: where nothing is shown it is not even made.
    if (!m_bHudBuilt || !board || !board->m_GameField || !ShowsFrames()) return;
    AWObjectPool* pool = AWObjectPool::Instance();
    eng::Node* node = pool->GetObjectHandle(ObjPropType::ETC, kScoreFontSubType, board->m_GameField, nullptr);
    auto* label = dynamic_cast<eng::Label*>(node);
    if (!label) {
        // A node of another type still has to go back, under the same type and sub type it was
        // taken with.
        if (node) pool->Restore(ObjPropType::ETC, kScoreFontSubType, node);
        return;
    }
    label->setLocalZOrder(300);
    label->setString(std::to_string(score));
    label->setColor(ScoreTextColor(color));
    label->setPosition(pos.x, pos.y);
    label->setAnchorPoint({0.5f, 0.5f});
    // A pooled label comes back as its last use left it, shrunk and faded out, so scale and
    // opacity are set anew each time.
    label->setScale(0.f);
    label->setOpacity(255);
    // The text climbs 0.7 of a cell: with cells 70 high it ends 49 above its start.
    const float rise = 0.7f * AWMatchDefine::Instance()->m_fCellHeight;
    label->runAction(eng::Sequence::create(eng::EaseCubicOut::create(eng::ScaleTo::create(0.5f, 0.55f)),
                                           eng::ScaleTo::create(0.3f, 0.35f)));
    // The label is returned at 2 s, after everything else has ended: scaling at 0.8 s, the climb
    // at 0.9 s and the fade at 1.0 s. Longer effects must stay below this, or they would run on a
    // label already back in the pool.
    label->runAction(eng::Sequence::create(eng::DelayTime::create(2.f), eng::CallFunc::create([pool, label] {
                                               pool->Restore(ObjPropType::ETC, kScoreFontSubType, label);
                                           })));
    label->runAction(
        eng::Sequence::create(eng::DelayTime::create(0.5f),
                              eng::EaseQuadOut::create(eng::MoveTo::create(0.4f, {pos.x, pos.y + rise}))));
    label->runAction(eng::Sequence::create(eng::DelayTime::create(0.7f), eng::FadeOut::create(0.3f)));
}

void AWUIGame::ShufflingText() { Banner(kShuffleTextRow); }

void AWUIGame::SetText_JellyMon() { Banner(kJellyMonTextRow); }

// Looks the text up by row, in the column named by m_strColumn. The label is not pooled: it fades
// in for 0.5 s, holds for 0.25 s, fades out while moving for 0.5 s, and removes itself at 1.25 s.
void AWUIGame::Banner(int textRow) {
    if (!m_bHudBuilt) return;
    const std::string text = AWCSVSystem::Instance()->getValue(eCSV_DataType::SmallText, textRow,
                                                               AWFontSystem::Instance()->m_strColumn);
    eng::Label* label = AWFontSystem::Instance()->GetLabel(
        text, 0.f, 0.f, 10, eng::Color3B(56, 128, 184), 70, 0.5f, eng::Size(500.f, 0.f),
        eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    if (!label) return;
    label->setOpacity(0);
    label->setScale(1.f);
    label->enableOutline(eng::Color4B(255, 255, 255, 255), 4);
    addChild(label, 10);
    label->runAction(eng::Sequence::create(
        eng::FadeIn::create(0.5f), eng::DelayTime::create(0.25f),
        eng::Spawn::create(eng::FadeOut::create(0.5f), eng::MoveTo::create(0.5f, {0.f, 100.f})),
        eng::RemoveSelf::create()));
}

void AWUIGame::BonusTimeText() {
    if (!m_bHudBuilt || !m_pTopNode || !m_pMoveLabel) return;
    AWObjectPool* pool = AWObjectPool::Instance();
    eng::Sprite* flash = pool->GetSpriteHandle(kBonusFrame, m_pTopNode, "particle/");
    if (!flash) return;
    // Just above the moves counter: standing on it, the flash hid the count it is about.
    const eng::Vec2 at = m_pMoveLabel->getPosition();
    // Distance from the counter's position to the flash's centre. If the counter's top is 20 above
    // its position and the flash is 60 high, that is 20 + 30 + 4 = 54, leaving a gap of 4.
    const float above =
        m_pMoveLabel->getBoundingBox().getMaxY() - at.y + flash->getContentSize().height / 2 + 4.f;
    flash->setPosition(at.x, at.y + above);
    flash->setScale(0.f);
    flash->setLocalZOrder(10);
    // The flash goes back to the pool as soon as it reaches full size, after 0.15 s.
    flash->runAction(eng::Sequence::create(
        eng::ScaleTo::create(0.15f, 1.f),
        eng::CallFunc::create([pool, flash] { pool->RestoreSprite(kBonusFrame, flash); })));
}

void AWUIGame::ComboText(int) {}

// Shows nothing and calls done before returning, so a caller waiting on it carries on at once.
void AWUIGame::Co_BonusTimeEffect(AWCell*, bool, const std::function<void()>& done) {
    if (done) done();
}

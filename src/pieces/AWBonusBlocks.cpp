/*
 * Sets up two colourless special pieces that trigger an ability around their cell when they burst.
 * Both bursts run the base burst first and then the ability, and differ in when they call done
 * afterwards.
 */
#include "pieces/AWBonusBlocks.h"

#include "eng/actions/CompositeActions.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"
#include "pieces/AWAbilityManager.h"

bool AWBonusBlock::Setup(int variant, BlockType type, const char* frame) {
    if (!AWBlock::init(variant)) return false;
    m_SpriteName = frame;
    m_CreateScore = kCreateScore;
    m_DestoryScore = kDestoryScore;
    SetFlags({.match = true, .swap = true, .drop = true, .brust = true});
    m_BlockType = type;
    m_ColorType = ColorType::None;
    return true;
}

void AWBonusCrossBlock::Brust(const Callback& done) {
    AWBlock::Brust(done);
    // The cell is read after the base burst. Without one the ability is skipped, yet done is still
    // called.
    if (AWAbilityManager* ability = m_Cell ? AWAbilityManager::For(m_Board) : nullptr)
        ability->Ability_BonusCross(m_Cell);
    if (done) done();
}

void AWBonusBombBlock::Brust(const Callback& done) {
    AWBlock::Brust(done);
    if (AWAbilityManager* ability = m_Cell ? AWAbilityManager::For(m_Board) : nullptr)
        ability->Ability_BonusBomb(m_Cell, 1);
    // The 0.3 seconds delay only this call of done, as the ability was called above. The lambda
    // copies done because the reference parameter may be gone by then.
    runAction(eng::Sequence::create(eng::DelayTime::create(kFuse), eng::CallFunc::create([done] {
                                        if (done) done();
                                    })));
}

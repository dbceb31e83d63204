// The jelly monster's meal: a hungry monster in a matched group eats the other pieces.
#include "board/AWCell.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"
#include "pieces/AWJellyMonBlock.h"
#include "steps/AWMatchingStep.h"

namespace {
constexpr float kEatenBurstTime = 0.5f;
constexpr float kCopiesGone = 0.45f;
}  // namespace

// The first monster found in the group does all the eating; any other monster is neither eaten nor
// fed. Returning true makes specialEffect skip the merge, while a full monster returns false and
// leaves the merge to run.
bool AWMatchingStep::JellyMonEat(List<AWCell*>& group) {
    AWJellyMonBlock* monster = nullptr;
    for (AWCell* member : group)
        if ((monster = dynamic_cast<AWJellyMonBlock*>(member->m_Item))) break;
    if (!monster) return false;
    m_JellyMon = monster;
    if (monster->m_IsFull()) return false;
    m_bEating = true;
    const eng::Vec3 to = monster->GetPos();
    for (AWCell* member : group) {
        AWBlock* piece = member->m_Item;
        if (!piece || piece == monster || !member->IsNowItemDrop() || dynamic_cast<AWJellyMonBlock*>(piece))
            continue;
        // Counted before the copy is made, so a piece that gets no copy still feeds the monster.
        monster->EatCount();
        piece->m_bBrustEffect = piece->m_bBrustScore = piece->m_bBrustSound = false;
        piece->m_BrustTime = kEatenBurstTime;
        AWBlock* copy = member->CreateItem(piece->m_BlockType, piece->m_ColorType);
        if (!copy) continue;
        copy->setLocalZOrder(1);
        // The copy's action lasts 0.1 + 0.15 + 0.25 = 0.5 s; kCopiesGone takes the copies away at
        // 0.45 s, just before the move ends.
        copy->runAction(eng::Sequence::create(
            eng::ScaleTo::create(0.1f, 1.5f), eng::DelayTime::create(0.15f),
            eng::Spawn::create(eng::MoveTo::create(0.25f, {to.x, to.y}), eng::ScaleTo::create(0.2f, 0.5f))));
        m_EatCopies.push_back(copy);
    }
    // The count is complete before the animation ends, so a filling meal turns the monster full.
    monster->Animation_play();
    // The timer runs on the step, because its callback destroys the copies and would be cut off
    // with them.
    runAction(eng::Sequence::create(eng::DelayTime::create(kCopiesGone),
                                    eng::CallFunc::create([this] { eatCopiesDestroy(); })));
    return true;
}

// ReleaseCopies calls this too. The list is emptied afterwards, so a timer firing later destroys
// nothing twice.
void AWMatchingStep::eatCopiesDestroy() {
    for (AWBlock* copy : m_EatCopies)
        copy->Destroy();
    m_EatCopies.clear();
}

/*
 * Fills the top bar's goal slots and flies an icon from a collected piece to its slot, lowering
 * the goal's count when the icon lands. GetMissionItemAnim starts a flight through FlyPiece or
 * FlyStone, which enter it in m_listFlyGoal; the closing action calls LandGoal, which removes the
 * entry, counts it and returns its nodes to the pool. A goal whose icon cannot be made is counted
 * at once instead. The list is the one record of icons in the air, so an entry has to leave it
 * before its nodes are given back.
 */
#include <algorithm>
#include <string>

#include "board/AWMatchDefine.h"
#include "board/AWTargetMission.h"
#include "eng/actions/Actions.h"
#include "eng/base/Log.h"
#include "eng/render/Sprite.h"
#include "eng/render/SpriteFrame.h"
#include "eng/text/Label.h"
#include "pieces/AWPanel.h"
#include "services/AWObjectPool.h"
#include "services/AWSoundManager.h"
#include "services/RandomSeed.h"
#include "tables/AWTableStage.h"
#include "ui/AWUIGame.h"

namespace {

constexpr const char* kPanelFolder = "panel/";
constexpr int kFlyZ = 10;

// x of slot i in the goal row when n goals are shown: three or fewer stand
// 110 apart, four and five 96 apart.
float SlotX(int i, int n) { return -182.8f + static_cast<float>(i) * (n <= 3 ? 110.f : 96.f); }

// The layered blocker flies as its first layer whatever layer burst.
std::string PanelIconFrame(const std::string& frame) {
    // Other frame names pass unchanged, an empty one included.
    return frame == "shade_3.png" || frame == "shade_2.png" ? "shade_1.png" : frame;
}

// A stone is drawn by its own sprite or by its first sprite child.
eng::Sprite* StoneSprite(eng::Node* stone) {
    // Only direct children are searched, in their order. Null means there is nothing to copy, and
    // FlyStone then reports failure with an empty frame name.
    if (auto* sprite = dynamic_cast<eng::Sprite*>(stone)) return sprite;
    for (eng::Node* child : stone->getChildren())
        if (auto* sprite = dynamic_cast<eng::Sprite*>(child)) return sprite;
    return nullptr;
}

// Gives the name under which the pool is asked for a matching sprite: that of the frame on show,
// or the sprite's own name when the frame is missing or unnamed.
std::string FrameName(const eng::Sprite* sprite) {
    const eng::SpriteFrame* frame = sprite->getSpriteFrame();
    return frame && !frame->getName().empty() ? frame->getName() : sprite->getName();
}

}  // namespace

void AWUIGame::Build_TargetMission() {
    if (!m_pTopNode) return;
    // Made with the first top bar and put on every later one.
    if (!m_pTargetHolder) {
        m_pTargetHolder = eng::Node::create();
        // This reference keeps the holder and its slots alive when the top bar they hang on goes
        // away.
        m_pTargetHolder->retain();
        m_pTargetHolder->setAnchorPoint({0.5f, 0.5f});
        m_listTargetMission.clear();
        for (int i = 0; i < kGoalSlotCount; ++i) {
            AWTargetMission* slot = AWTargetMission::create();
            // A slot that fails is left out, so the list may be shorter than kGoalSlotCount. Code
            // that picks a slot has to go by the list's size, as GetGoalSlot does.
            if (!slot) continue;
            slot->setAnchorPoint({0.5f, 0.5f});
            m_pTargetHolder->addChild(slot, 0);
            m_listTargetMission.push_back(slot);
        }
    }
    for (size_t i = 0; i < m_listTargetMission.size(); ++i) {
        AWTargetMission* slot = m_listTargetMission[i];
        // The spacing for four or five goals, starting at -182.8, -86.8 and 9.2; MissionInit moves
        // the slots again once it knows how many goals there are.
        slot->setPosition(static_cast<float>(i) * 96.f - 182.8f, 0.f);
        // A pop cut short by the last top bar's end.
        if (eng::Label* label = slot->GetLabel()) label->setScale(1.f);
    }
    m_pTargetHolder->setPosition(m_SkySize.width / 2 + 131.f, 39.6f);
    m_pTopNode->addChild(m_pTargetHolder, 23);
}

void AWUIGame::MissionInit(List<MissionInfo*>& goals) {
    // Only the address is kept, and LowerGoalCopy changes the counts through it, so the caller's
    // list must live as long as goals can land.
    m_pGoals = &goals;
    // Every slot is cleared first, so slots beyond the new goals show nothing from the stage
    // before.
    for (AWTargetMission* slot : m_listTargetMission)
        slot->SetActive(false);
    const int n = std::min<int>(static_cast<int>(goals.size()), static_cast<int>(m_listTargetMission.size()));
    for (int i = 0; i < n; ++i)
        m_listTargetMission[i]->SetInfo(goals[i], 0, 0);
    // A row longer than kMaxShownGoals keeps the positions the slots already have.
    if (n > kMaxShownGoals) return;
    // With three goals the slots stand at -182.8, -72.8 and 37.2; with five the last stands at
    // -182.8 + 4 * 96 = 201.2.
    for (int i = 0; i < n; ++i)
        m_listTargetMission[i]->setPosition(SlotX(i, n), 0.f);
}

AWTargetMission* AWUIGame::GetGoalSlot(int slot) const {
    return slot >= 0 && slot < static_cast<int>(m_listTargetMission.size()) ? m_listTargetMission[slot]
                                                                            : nullptr;
}

void AWUIGame::MissionUpdate(int slot, MissionInfo* info) {
    if (AWTargetMission* target = GetGoalSlot(slot)) target->MissionUpdate(info);
}

void AWUIGame::LowerGoalCopy(int slot) {
    if (!m_pGoals || slot < 0 || slot >= static_cast<int>(m_pGoals->size())) return;
    MissionInfo* info = (*m_pGoals)[slot];
    if (!info) return;
    // Stops at zero, so landings beyond the goal cannot turn the count negative.
    info->count = std::max(0, info->count - 1);
    MissionUpdate(slot, info);
}

// The slot must exist, as there is no check here; GetMissionItemAnim makes sure of it before a
// flight starts. The result is in this node's space, where the flying icons move.
eng::Vec2 AWUIGame::SlotTarget(int slot) const {
    const AWTargetMission* target = GetGoalSlot(slot);
    const eng::Vec2 local = target->GetIcon() ? target->GetIcon()->getPosition() : eng::Vec2{12.f, -0.9f};
    return convertToNodeSpace(target->convertToWorldSpace(local));
}

// The flight functions fill in the frame name even when they then fail, so the fallback can name
// it in the log. A null piece skips both and is counted with an empty name.
void AWUIGame::GetMissionItemAnim(ObjPropType prop, eng::Node* piece, int slot, MissionKind kind, bool) {
    if (!GetGoalSlot(slot)) return;
    std::string frame;
    const bool flying = piece && (prop == ObjPropType::UnderLayer ? FlyStone(piece, slot, frame)
                                                                  : FlyPiece(prop, piece, slot, kind, frame));
    if (!flying) CountWithoutFlight(slot, frame);
}

// The clear waits for the goal copy, which only landings lower: an icon that cannot be made
// (a damaged sheet lacks its frame) would hold the stage for ever.
void AWUIGame::CountWithoutFlight(int slot, const std::string& frame) {
    // Reported once for each frame name, so a stage full of the same goal does not flood the log.
    if (eng::firstReport("goal icon " + frame))
        eng::logError("goals: the goal icon %s cannot be made; its goals count down without their flight",
                      frame.empty() ? "of a piece that draws nothing" : ("\"" + frame + "\"").c_str());
    // Without a current board nothing is counted, the same rule LandGoal follows.
    if (m_pCurBoard) CountLanding(slot);
}

bool AWUIGame::FlyPiece(ObjPropType prop, eng::Node* piece, int slot, MissionKind kind, std::string& frame) {
    std::string folder = kPanelFolder;
    if (prop == ObjPropType::Panel) {
        const auto* panel = dynamic_cast<const AWPanel*>(piece);
        // A piece that is not an AWPanel gives an empty frame name here.
        frame = PanelIconFrame(panel ? panel->m_SpriteName : std::string());
    } else {
        frame = AWTargetMission::GetMissionSprite(kind, folder);
    }
    eng::Sprite* sprite = AWObjectPool::Instance()->GetSpriteHandle(frame, this, folder);
    if (!sprite) return false;
    // A pooled sprite can come back from an earlier flight still shrunk to the slot's icon size,
    // so its state is set afresh.
    sprite->setLocalZOrder(kFlyZ);
    sprite->setScale(1.f);
    sprite->setRotation(0.f);
    // Entered before the actions run, because LandGoal ignores a mover it cannot find in the list.
    // The null carrier marks the sprite itself as the mover.
    m_listFlyGoal.push_back({sprite, nullptr});

    const eng::Node* space = piece->getParent() ? piece->getParent() : piece;
    // A piece's position is given in its parent's space, so it goes through world space to reach
    // this node's.
    const eng::Vec2 start = convertToNodeSpace(space->convertToWorldSpace(piece->getPosition()));
    const eng::Vec2 target = SlotTarget(slot);
    // The random length c serves both the path and the scaling, so the icon reaches its slot and
    // its final size together. The rate r makes it start slowly and speed up.
    const float c = Effect_Float(0.7f, 1.0f);
    const float d = Effect_Float(50.f, 70.f);
    const float e = Effect_Float(200.f, 230.f);
    const float r = Effect_Float(1.7f, 2.0f);
    // The icon dips below its start first, bending away from its slot.
    const eng::BezierConfig path{
        {start.x > target.x ? start.x - d : start.x + d, start.y - e}, target, target};
    const float scale = GetGoalSlot(slot)->GetIconRatio();
    sprite->setPosition(start);
    sprite->runAction(
        eng::Sequence::create(eng::Spawn::create(eng::EaseIn::create(eng::BezierTo::create(c, path), r),
                                                 eng::ScaleTo::create(c, scale)),
                              eng::CallFunc::create([this, slot, sprite] { LandGoal(slot, sprite); })));
    return true;
}

// The stone's picture rides on a carrier node: the carrier moves, wobbles and scales, while the
// sprite keeps the stone's own flip and rotation.
bool AWUIGame::FlyStone(eng::Node* stone, int slot, std::string& frame) {
    const eng::Sprite* stoneSprite = StoneSprite(stone);
    if (!stoneSprite) return false;
    AWObjectPool* pool = AWObjectPool::Instance();
    frame = FrameName(stoneSprite);
    eng::Node* carrier = pool->GetNodeHandle(this);
    if (!carrier) return false;
    carrier->setLocalZOrder(kFlyZ);
    // An earlier flight leaves a carrier at its final scale and turned by -20 + 40 - 40 + 40 = 20
    // degrees.
    carrier->setScale(1.f);
    carrier->setRotation(0.f);
    eng::Sprite* sprite = pool->GetSpriteHandle(frame, carrier, kPanelFolder);
    if (!sprite) {
        // The carrier is not in the flight list yet, so nothing else would give it back.
        pool->RestoreNode(carrier);
        return false;
    }
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setLocalZOrder(1);
    sprite->setScale(1.f);
    sprite->setFlippedX(stoneSprite->isFlippedX());
    sprite->setFlippedY(stoneSprite->isFlippedY());
    sprite->setRotation(stone->getRotation());
    m_listFlyGoal.push_back({sprite, carrier});
    AWSoundManager::Instance()->PlayEffect("hidden_get", AWTargetMission::EffectVolume());

    const eng::Node* space = stone->getParent() ? stone->getParent() : stone;
    carrier->setPosition(convertToNodeSpace(space->convertToWorldSpace(stone->getPosition())));
    const eng::Vec2 target = SlotTarget(slot);
    const eng::Size size = sprite->getContentSize();
    // Width and height are scaled separately so that any stone ends as a square of the icon's
    // size. With a ratio of 0.75 and a cell 80 wide the side is 60, and a 120 by 60 sprite gets
    // 0.5 and 1. A side of zero keeps scale 1 instead of dividing by it.
    const float iconSide = GetGoalSlot(slot)->GetIconRatio() * AWMatchDefine::Instance()->m_fCellWidth;
    const float finalX = size.width > 0.f ? iconSide / size.width : 1.f;
    const float finalY = size.height > 0.f ? iconSide / size.height : 1.f;

    // Lasts 0.8 seconds, the length of the four turns; the swelling to 1.2 is over after 0.6.
    auto* wobble = eng::Spawn::create(
        eng::Sequence::create(eng::RotateBy::create(0.2f, -20.f), eng::RotateBy::create(0.2f, 40.f),
                              eng::RotateBy::create(0.2f, -40.f), eng::RotateBy::create(0.2f, 40.f)),
        eng::EaseCubicOut::create(eng::ScaleTo::create(0.6f, 1.2f)));
    // The move takes 0.6 seconds, as do the swelling to 1.4 and the shrinking together, so the
    // stone lands at its final size 1.4 seconds after it started.
    auto* fly = eng::Spawn::create(
        eng::EaseCubicOut::create(eng::ScaleTo::create(0.3f, 1.4f)),
        eng::Sequence::create(eng::DelayTime::create(0.3f),
                              eng::EaseCubicIn::create(eng::ScaleTo::create(0.3f, finalX, finalY))),
        eng::Sequence::create(eng::MoveTo::create(0.6f, target),
                              eng::CallFunc::create([this, slot, carrier] { LandGoal(slot, carrier); })));
    carrier->runAction(eng::Sequence::create(wobble, eng::CallFunc::create([] {
                                                 AWSoundManager::Instance()->PlayEffect(
                                                     "object_down", AWTargetMission::EffectVolume());
                                             }),
                                             fly));
    return true;
}

void AWUIGame::LandGoal(int slot, eng::Node* mover) {
    // The mover is the node that ran the actions: the carrier for a stone, the sprite for other
    // pieces.
    auto it = std::find_if(m_listFlyGoal.begin(), m_listFlyGoal.end(), [mover](const FlyGoal& flight) {
        return flight.pCarrier ? flight.pCarrier == mover : flight.pSprite == mover;
    });
    if (it == m_listFlyGoal.end()) return;
    // Copied and erased before anything else happens. If the landing hook cancels the flights,
    // this one is no longer in the list and is not returned to the pool twice.
    const FlyGoal flight = *it;
    m_listFlyGoal.erase(it);
    // A board that left play takes no landing.
    if (!m_pCurBoard) {
        ReturnFlight(flight);
        return;
    }
    CountLanding(slot);
    ReturnFlight(flight);
}

void AWUIGame::CountLanding(int slot) {
    AWSoundManager::Instance()->PlayEffect("goal", AWTargetMission::EffectVolume());
    // A hook that is set takes over the counting entirely, so it has to see to the goal copy
    // itself; LowerGoalCopy runs only without one.
    if (m_GoalHooks.landed)
        m_GoalHooks.landed(m_pCurBoard, slot);
    else
        LowerGoalCopy(slot);
}

void AWUIGame::ReturnFlight(const FlyGoal& flight) {
    AWObjectPool* pool = AWObjectPool::Instance();
    // The sprite goes back before the carrier it hangs on, so the carrier does not enter the pool
    // with the sprite still attached.
    pool->RestoreSprite(flight.pSprite->getName(), flight.pSprite);
    if (flight.pCarrier) pool->RestoreNode(flight.pCarrier);
}

void AWUIGame::CancelGoalFlights() {
    // Restoring stops each flight's actions, so no landing runs afterwards.
    std::vector<FlyGoal> flights;
    // The member list is empty while the nodes go back, so no lookup during that time can find a
    // flight already returned.
    flights.swap(m_listFlyGoal);
    for (const FlyGoal& flight : flights)
        ReturnFlight(flight);
    // The emptied list keeps its room for the next stage.
    flights.clear();
    m_listFlyGoal.swap(flights);
}

// Makes room for one flight per cell, so a large burst need not grow the lists midway. With 12
// children and 81 cells the child list gets room for 93.
void AWUIGame::ReserveFlights(int cells) {
    // A negative count would turn into a huge size_t, so it is raised to zero first.
    const size_t n = static_cast<size_t>(std::max(cells, 0));
    m_listFlyGoal.reserve(n);
    reserveChildren(getChildrenCount() + n);
}

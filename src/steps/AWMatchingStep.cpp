#include "steps/AWMatchingStep.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "eng/actions/CompositeActions.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"

#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "effects/AWParticleNormal.h"
#include "pieces/AWBlock.h"
#include "pieces/AWItemDrop.h"
#include "services/AWHistory.h"

namespace {
constexpr float kMergeBurstTime = 0.5f;
// Scale-up, the wait and the move (0.35 s), then 0.1 s to the arrival and 0.1 s more.
constexpr float kMergeArrive = 0.55f;
// The copies stay over the flash this long before they go.
constexpr float kMergeClear = 0.1f;
}  // namespace

void AWMatchingStep::Step_Init() {
    m_Board->m_bMatched = false;
    // A merge or a run holds at most every piece of the board; room for that keeps them off the heap.
    const size_t cells = m_Board->m_Cells.size();
    m_MergeCopies.reserve(cells);
    m_DoneCopies.reserve(cells);
    m_Copy.reserve(cells);
    m_Marked.reserve(cells);
    // The start cells are set later in the build (SizeChains); a board has no more of them than cells.
    m_Chains.reserve(cells);
    m_H.reserve(cells);
    m_V.reserve(cells);
}

void AWMatchingStep::SizeChains() {
    if (m_Chains.size() >= m_Board->m_DropStartCells.size()) return;
    m_Chains.resize(m_Board->m_DropStartCells.size());
    for (Chain& chain : m_Chains)
        chain.cells.reserve(m_Board->m_Cells.size());
}

void AWMatchingStep::Drop() {
    const std::vector<AWCell*>& starts = m_Board->m_DropStartCells;
    SizeChains();
    const uint64_t epoch = m_Board->PanelEpoch();
    for (size_t i = 0; i < starts.size(); ++i) {
        Chain& chain = m_Chains[i];
        // A walk moves, spawns or slides a piece only into an empty cell that can hold one; along a chain
        // without such a cell every cell just passes the walk on, and only its record is written.
        if (chain.start == starts[i] && chain.epoch == epoch &&
            std::none_of(chain.cells.begin(), chain.cells.end(),
                         [](const AWCell* cell) { return cell->IsNowItemEmpty(); })) {
            for (AWCell* cell : chain.cells)
                cell->DropPassedOn();
            continue;
        }
        chain.start = starts[i];
        chain.cells.clear();
        starts[i]->DropItemRow(nullptr, &chain.cells);
        // A walk that changed a panel on its way may have passed a different chain.
        chain.epoch = m_Board->PanelEpoch() == epoch ? epoch : 0;
    }
}

void AWMatchingStep::Step_Update(float) {
    if (m_Board->m_bAbilityRun || m_Board->CascadeEnded()) return;
    CheckFood();
    Drop();
    CheckMatchCondition(m_Board->m_Cells);
    CheckRing();
    m_bStill = m_Board->IsBoardStill();
    if (m_Board->m_bMatched) {
        m_Board->m_bMatched = false;
        if (!m_Board->CascadeMatched()) return;
        m_Board->ComboPlus(true);
    }
    if (!m_bStill) return;
    m_Board->ComboText();
    m_Board->SetStep(StepType::IceCream);
    for (AWCell* cell : m_Board->m_Cells)
        if (cell->m_Item) cell->m_Item->m_WarpCount = 0;
}

void AWMatchingStep::CheckMatchCondition(std::vector<AWCell*>& cells) {
    // The passes only ever clear the mark, so the cells marked now are all a pass can look at.
    m_Marked.clear();
    for (AWCell* cell : cells)
        if (cell->m_MatchCheck) m_Marked.push_back(cell);
    bool grouped = false;
    for (int pass = kPasses - 1; pass >= 0 && !m_Marked.empty(); --pass) {
        for (AWCell* cell : m_Marked) {
            if (!cell->m_MatchCheck || cell->m_DropAnim || cell->m_ItemBrusting || !cell->IsNowItemMatch())
                continue;
            cell->FindRun(SQR_DIR::Left, SQR_DIR::Right, m_H);
            cell->FindRun(SQR_DIR::Top, SQR_DIR::Bottom, m_V);
            if (!SpecailItemCondition(cell, pass, m_H, m_V)) continue;
            m_bGroupJam = false;
            grouped = true;
            for (AWCell* member : m_H) {
                member->m_MatchCheck = false;
                member->m_MatchBrust = true;
                m_bGroupJam = m_bGroupJam || member->m_Jam;
            }
            // Jam on one cell of a group spreads over all of it.
            if (m_bGroupJam)
                for (AWCell* member : m_H)
                    if (!member->m_Jam) member->JamPanelCreate(0.f);
            m_Board->m_bMatched = true;
        }
    }
    for (AWCell* cell : m_Marked)
        cell->m_MatchCheck = false;
    // Only a group sets a burst mark, and the burst clears every mark it finds.
    if (!grouped) return;
    // The burst may change the list's cells' pieces; it walks a copy.
    m_Copy.assign(cells.begin(), cells.end());
    m_Board->MatchBrust(m_Copy);
}

bool AWMatchingStep::ShapeRule(int pass, int h, int v, int bits, BlockType& special) {
    special = BlockType::None;
    switch (pass) {
        case 5:
            special = BlockType::Rainbow;
            return h >= 4 || v >= 4;
        case 4:
            special = BlockType::Bomb;
            return h >= 2 && v >= 2 && (bits == 5 || bits == 6 || bits == 9 || bits == 10);
        case 3:
            special = BlockType::Line_C;
            return h >= 2 && v >= 2;
        case 2:
            special = BlockType::Line_X;
            return v >= 3;
        case 1:
            special = BlockType::Line_Y;
            return h >= 3;
        case 0:
            return h == 2 || v == 2;
        default:
            return false;
    }
}

bool AWMatchingStep::SpecailItemCondition(AWCell* cell, int pass, List<AWCell*>& h, List<AWCell*>& v) {
    m_LBits = 0;
    for (const AWCell* c : h)
        m_LBits |= c->X < cell->X ? 1 : 2;
    for (const AWCell* c : v)
        m_LBits |= c->Y < cell->Y ? 8 : 4;
    BlockType special = BlockType::None;
    if (!ShapeRule(pass, static_cast<int>(h.size()), static_cast<int>(v.size()), m_LBits, special))
        return false;
    if (pass == 0) cell->m_NextBlockType = BlockType::None;
    h.Add(cell);
    for (AWCell* c : v)
        h.Add(c);
    specialEffect(pass == 0 ? nullptr : cell, h);
    if (pass >= 1) {
        AWCell* target = cell->IsItemBrust() ? cell : nullptr;
        for (size_t i = 0; !target && i < h.size(); ++i)
            if (h[i]->IsItemBrust()) target = h[i];
        if (target) target->m_NextBlockType = special;
    }
    return true;
}

void AWMatchingStep::ReleaseCopies() {
    // Copies still flying when the board goes back to the pool with it.
    for (AWBlock* copy : m_MergeCopies)
        copy->Destroy();
    m_MergeCopies.clear();
    eatCopiesDestroy();
}

void AWMatchingStep::specialEffect(AWCell* cell, List<AWCell*>& group) {
    m_bEating = false;
    if (JellyMonEat(group)) return;
    if (!cell || !cell->m_Item) return;
    const eng::Vec3 target = cell->m_Item->GetPos();
    AWBlock* last = nullptr;
    for (AWCell* member : group) {
        AWBlock* piece = member->m_Item;
        if (!piece || !member->IsNowItemDrop()) continue;
        const BlockType type = piece->m_BlockType;
        if (type != BlockType::Normal && type != BlockType::JellyBear && type != BlockType::Chameleon)
            continue;
        // The piece bursts quietly and late; its copy carries the merge.
        piece->m_bBrustEffect = piece->m_bBrustScore = piece->m_bBrustSound = false;
        piece->m_BrustTime = kMergeBurstTime;
        AWBlock* copy = member->CreateItem(type, piece->m_ColorType);
        if (!copy) continue;
        copy->setLocalZOrder(1);
        copy->runAction(eng::Spawn::create(
            eng::ScaleTo::create(0.1f, 1.5f),
            eng::Sequence::create(eng::DelayTime::create(0.15f),
                                  eng::MoveTo::create(0.15f, {target.x, target.y})),
            eng::Sequence::create(eng::DelayTime::create(0.15f), eng::ScaleTo::create(0.05f, 1.0f))));
        m_MergeCopies.push_back(copy);
        last = copy;
    }
    if (!last) return;
    last->runAction(eng::Sequence::create(eng::DelayTime::create(kMergeArrive - kMergeClear),
                                          eng::CallFunc::create([this, cell] { mergeArrive(cell); }),
                                          eng::DelayTime::create(kMergeClear),
                                          eng::CallFunc::create([this, last] { mergeCopiesRemove(last); })));
}

void AWMatchingStep::mergeArrive(AWCell* cell) {
    AWParticleNormal::PlayAt(EffectKind::ItemChange, m_Board->m_GameField, m_Board, cell->GetPos());
}

void AWMatchingStep::mergeCopiesRemove(AWBlock* last) {
    // Every copy made up to and including this merge's last one.
    auto end = std::find(m_MergeCopies.begin(), m_MergeCopies.end(), last);
    if (end == m_MergeCopies.end()) return;
    ++end;
    // Taken out first, into a list kept between merges: destroying a copy stops its actions.
    m_DoneCopies.assign(m_MergeCopies.begin(), end);
    m_MergeCopies.erase(m_MergeCopies.begin(), end);
    for (AWBlock* copy : m_DoneCopies)
        copy->Destroy();
    m_DoneCopies.clear();
}

void AWMatchingStep::Print_State() {
    // Without the storage folder nothing is written: the file would land wherever the process runs.
    const std::string folder = AWHistory::getExternStoragePath();
    if (folder.empty()) return;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::FILE* file = std::fopen((folder + kStateFile).c_str(), "w");
    if (!file) return;
    for (const AWCell* cell : m_Board->m_Cells) {
        if (!cell->m_ItemBrusting && cell->m_PanelBrusting_Ctn <= 0 && !cell->m_DropAnim) continue;
        std::fprintf(file, "X = %d, Y = %d, m_ItemBrusting = %d, m_PanelBrusting_Ctn = %d, m_DropAnim = %d",
                     cell->X, cell->Y, cell->m_ItemBrusting ? 1 : 0, cell->m_PanelBrusting_Ctn,
                     cell->m_DropAnim ? 1 : 0);
        if (const AWBlock* piece = cell->m_Item) {
            const AWItemDrop* drop = piece->m_ItemDrop;
            std::fprintf(
                file,
                ", m_CreateAnim = %d, m_bGoalTest = %d, m_bDropTest = %d, m_bschedule_Co_DropAnim = %d, "
                "m_schedule_Co_DropAnim = %s, m_destory_call = %d",
                piece->m_CreateAnim ? 1 : 0, drop && drop->m_bGoalTest ? 1 : 0,
                drop && drop->m_bDropTest ? 1 : 0, piece->m_bschedule_Co_DropAnim ? 1 : 0,
                piece->m_schedule_Co_DropAnim.c_str(), piece->m_destory_call ? 1 : 0);
        }
        std::fputc('\n', file);
    }
    std::fclose(file);
}

// A cell's bursts: its piece, then its panels, the neighbour hits, the
// special left behind, and the one score label that sums them.
#include "board/AWBoard.h"
#include "board/AWBoardUtil.h"
#include "board/AWCell.h"
#include "eng/actions/CompositeActions.h"
#include "eng/actions/InstantActions.h"
#include "eng/actions/IntervalActions.h"
#include "pieces/AWBlock.h"
#include "pieces/AWPanel.h"

namespace {
// A burst travels as a chain of callbacks: the piece plays its own burst, its score is added, the
// panels are hit, and after a wait the piece is destroyed and matching resumes. m_ItemBrusting is
// held from the start of a piece burst to its last callback and keeps a second one out;
// m_PanelBrusting does the same for panels for a shorter time. Scores from both gather in m_Score
// while a scheduled job waits for the two score flags to clear. Since the piece may be replaced
// between callbacks, each late step of a piece burst checks it again through Holds.
constexpr float kPanelLock = 0.15f;
constexpr float kMysteryOpen = 0.2f;
}  // namespace

// Pieces are pooled, so the same pointer can come back as another piece; m_Life tells the two uses
// apart. Callers record it before a wait and compare it afterwards.
bool AWCell::Holds(const AWBlock* piece, unsigned life) const {
    return piece && m_Item == piece && piece->m_Life == life;
}

void AWCell::AbandonBurst() {
    // No other burst can have started meanwhile (a bursting cell refuses one), so the flags are this burst's.
    m_ItemBrusting = false;
    // Left set, this flag would keep ScoreLabelFrame waiting and the label job would never end.
    m_ItemScoreWait = false;
    ResumeMatching();
}

void AWCell::ResumeMatching() {
    // The refill and matching start again unless they already run.
    if (m_Board && m_Board->m_StepType != StepType::Matching) m_Board->SetStep(StepType::Matching);
}

// With a delay of zero or less fn runs inside this call, before the caller's next line; otherwise
// it runs later as an action of this cell.
void AWCell::After(float delay, eng::CallFunc::Function fn) {
    if (delay <= 0.f) {
        fn();
        return;
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create(std::move(fn))));
}

void AWCell::Brust(bool delayed, float delay, bool sound, bool scoreFlag) {
    if (delayed && delay > 0.f) {
        After(delay, [this, sound, scoreFlag] { Co_Brust(0.f, sound, scoreFlag); });
        return;
    }
    Co_Brust(delay, sound, scoreFlag);
}

// When the piece is absent, protected or already bursting, the hit goes to the cell's panels
// instead. Otherwise the panels get their turn in the callback, once the piece has scored.
void AWCell::Co_Brust(float delay, bool sound, bool scoreFlag) {
    if (!m_Item || !IsPanelItemBrust() || !m_Item->m_bBrust || m_ItemBrusting) {
        PanelBrust(nullptr);
        return;
    }
    m_ItemBrusting = true;
    m_ItemScoreWait = true;
    AWBlock* piece = m_Item;
    const unsigned life = piece->m_Life;
    if (!m_ShowScore) ShowSore_Init(this, piece->m_ColorType);
    After(delay, [this, piece, life, sound, scoreFlag] {
        if (!Holds(piece, life)) return AbandonBurst();
        piece->SetBrustSound(sound);
        piece->Brust([this, piece, life, scoreFlag] {
            if (!Holds(piece, life)) return AbandonBurst();
            m_Score += piece->GetDestoryScore(scoreFlag);
            // PanelBrust may raise m_PanelScoreWait within this same call, so the label job cannot
            // run between the two and show the piece's points alone.
            m_ItemScoreWait = false;
            PanelBrust(nullptr);
            Co_ItemBrustComplete();
        });
    });
}

void AWCell::Co_ItemBrustComplete() {
    AWBlock* piece = m_Item;
    if (!piece) {
        m_ItemBrusting = false;
        return;
    }
    if (piece->m_bNeighborHit && !piece->m_bArountBrust) AroundBrust();
    // A mystery box opens into its prize, unless a match is to leave a special here.
    if (piece->m_BlockType == BlockType::Mystery && m_NextBlockType == BlockType::None) {
        MysteryChange(piece->m_ColorType);
        m_MatchCheck = true;
        After(kMysteryOpen, [this] {
            ResumeMatching();
            m_ItemBrusting = false;
        });
        return;
    }
    piece->SetVisible(false);
    // A burst time of exactly 0.25 waits 0.24; every other time is used as it is.
    const float wait = piece->m_BrustTime == 0.25f ? 0.24f : piece->m_BrustTime;
    const unsigned life = piece->m_Life;
    After(wait, [this, piece, life] {
        // A late completion for a piece the cell no longer holds changes nothing.
        if (!Holds(piece, life)) return AbandonBurst();
        FinishItemBrust(piece);
    });
}

void AWCell::FinishItemBrust(AWBlock* piece) {
    piece->MissionApply();
    const BlockType next = m_NextBlockType;
    const ColorType color = piece->m_ColorType;
    // The burst piece has reported; it goes before its replacement so that it is not counted twice.
    piece->Destroy();
    // GenItem reports and destroys whatever m_Item still holds, so the pointer must be cleared
    // before the special is made.
    m_Item = nullptr;
    m_DropAnim = false;
    const int kind = static_cast<int>(next);
    if (kind >= 0 && kind <= static_cast<int>(BlockType::Rainbow)) {
        const bool rainbow = next == BlockType::Rainbow;
        GenItem(false, next, rainbow ? ColorType::None : color, 0, false, true, false, false, 0);
        if (!rainbow) m_MatchCheck = true;
        if (kind >= 1) AWPlayBoardEffect(rainbow ? "5m" : "4m");
    }
    m_NextBlockType = BlockType::None;
    ResumeMatching();
    m_ItemBrusting = false;
}

// A null from means the cell's own burst, which strikes the last panel in the list. A neighbour's
// hit looks from the back for the first panel with m_bArountBrust, passing over others. Either way
// a panel with defence below 1 is left alone.
void AWCell::PanelBrust(AWCell* from) {
    if (m_PanelBrusting || m_Panels.empty()) return;
    AWPanel* panel = nullptr;
    if (!from) {
        panel = m_Panels.back();
    } else {
        for (auto it = m_Panels.rbegin(); it != m_Panels.rend() && !panel; ++it)
            if ((*it)->m_bArountBrust) panel = *it;
        if (!panel) return;
    }
    if (!panel->m_bBrust || panel->m_Defence < 1) return;
    if (static_cast<int>(panel->m_PanelType) > 0 && m_Item && m_Item->m_bArountBrust) return;
    m_PanelBrusting = true;
    // The counter outlasts the flag. With a burst time of 0.5, m_PanelBrusting clears after 0.15
    // but the count drops at 0.5, so a hit at 0.2 on a panel with defence left can bring the count
    // to 2.
    ++m_PanelBrusting_Ctn;
    m_PanelScoreWait = true;
    if (!m_ShowScore) ShowSore_Init(this, ColorType::None);
    panel->Brust(from, [this](bool hit, AWPanel* burst) {
        if (hit) m_Score += burst->m_DestoryScore;
        m_PanelScoreWait = false;
        FinishPanelBrust(burst, hit, burst->m_Defence == 0);
    });
}

void AWCell::FinishPanelBrust(AWPanel* panel, bool hit, bool destroyed) {
    if (!hit) {
        m_PanelBrusting = false;
        --m_PanelBrusting_Ctn;
        return;
    }
    if (destroyed) panel->SetVisible(false);
    After(kPanelLock, [this, panel, destroyed] {
        m_PanelBrusting = false;
        After(panel->m_BrustTime - kPanelLock, [this, panel, destroyed] {
            panel->MissionApply();
            if (destroyed) PanelDestroy(panel);
            m_MatchCheck = true;
            --m_PanelBrusting_Ctn;
            ResumeMatching();
        });
    });
}

void AWCell::AroundBrust() {
    m_AroundCells.clear();
    for (SQR_DIR dir : {SQR_DIR::Top, SQR_DIR::Bottom, SQR_DIR::Left, SQR_DIR::Right})
        if (AWCell* cell = get(dir, true)) m_AroundCells.push_back(cell);
    // A piece struck here has m_bArountBrust, while Co_ItemBrustComplete spreads hits from pieces
    // without it, so the wave ends at the direct neighbours as long as that flag stays set. A
    // neighbour whose piece cannot be struck may have a panel hit instead.
    for (AWCell* cell : m_AroundCells) {
        AWBlock* piece = cell->m_Item;
        if (piece && cell->IsPanelItemBrust() && piece->m_bBrust && !cell->m_ItemBrusting &&
            piece->m_bArountBrust) {
            cell->m_ItemBrusting = true;
            cell->m_ItemScoreWait = true;
            if (!cell->m_ShowScore) cell->ShowSore_Init(cell, piece->m_ColorType);
            const unsigned life = piece->m_Life;
            piece->Brust([cell, piece, life] {
                if (!cell->Holds(piece, life)) return cell->AbandonBurst();
                cell->m_Score += piece->GetDestoryScore(false);
                cell->m_ItemScoreWait = false;
                cell->Co_ItemBrustComplete();
            });
        } else if (cell->IsPanelArountBrust()) {
            cell->PanelBrust(this);
        }
    }
}

// Unlike Co_Brust, this asks neither the panels nor m_bBrust for leave and has no delay. From the
// score onwards it follows the same path.
void AWCell::CombineBrust(BlockType other) {
    if (m_ItemBrusting) return;
    m_ItemBrusting = true;
    m_ItemScoreWait = true;
    AWBlock* piece = m_Item;
    if (!piece) {
        m_ItemBrusting = m_ItemScoreWait = false;
        return;
    }
    if (!m_ShowScore) ShowSore_Init(this, piece->m_ColorType);
    const unsigned life = piece->m_Life;
    piece->CombineBrust(other, [this, piece, life] {
        if (!Holds(piece, life)) return AbandonBurst();
        m_Score += piece->GetDestoryScore(false);
        m_ItemScoreWait = false;
        PanelBrust(nullptr);
        Co_ItemBrustComplete();
    });
}

// Removes the piece without touching panels or neighbours and without leaving a special. Its score
// goes straight to the board, so m_Score and the label job are not involved.
void AWCell::Take() {
    if (m_ItemBrusting || !m_Item) return;
    m_ItemBrusting = true;
    AWBlock* piece = m_Item;
    const unsigned life = piece->m_Life;
    piece->Take([this, piece, life] {
        if (!Holds(piece, life)) return AbandonBurst();
        piece->SetVisible(false);
        piece->MissionApply();
        if (m_Board) m_Board->ScoreTextShow(piece->GetDestoryScore(false), this, piece->m_ColorType);
        After(piece->m_BrustTime, [this, piece, life] {
            if (!Holds(piece, life)) return AbandonBurst();
            piece->Destroy();
            m_Item = nullptr;
            m_DropAnim = false;
            m_ItemBrusting = false;
        });
    });
}

void AWCell::ShowSore_Init(AWCell* cell, ColorType color) { Co_ShowScore(cell, color); }

void AWCell::Co_ShowScore(AWCell* cell, ColorType color) {
    m_ShowScore = true;
    // One label job per cell at a time (m_ShowScore), so a fixed short key serves and never allocates;
    // its cell and colour wait in members, which keeps the closure inside std::function.
    m_ScoreCell = cell;
    m_ScoreColor = color;
    m_ScheduleKey.assign("sch_showscore");
    schedule([this](float) { ScoreLabelFrame(m_ScoreCell, m_ScoreColor); }, m_ScheduleKey);
}

// Runs on each scheduled update until both waits are over, then shows the sum once: a piece worth
// 40 and a panel worth 20 give one label of 60. A sum of zero shows nothing, but the job still
// ends.
void AWCell::ScoreLabelFrame(AWCell* cell, ColorType color) {
    if (m_ItemScoreWait || m_PanelScoreWait) return;
    if (m_Score > 0 && m_Board) m_Board->ScoreTextShow(m_Score, cell, color);
    m_Score = 0;
    m_ShowScore = false;
    // The key identifies the job, so it may be cleared only after unscheduling.
    unschedule(m_ScheduleKey);
    m_ScheduleKey.clear();
}

// Any text as a stage file: what the reader takes and the build does not
// refuse becomes a board, and the automatic player plays it headless for a
// few hundred frames, through every step of its turns.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/AWApplication.h"
#include "board/AWAutoPlay.h"
#include "board/AWBoard.h"
#include "board/AWCell.h"
#include "board/AWStageSupport.h"
#include "eng/core/Engine.h"
#include "eng/core/Scene.h"
#include "eng/testkit/Harness.h"
#include "tables/AWTableStage.h"
#include "ui/AWUIBase.h"
#include "ui/AWUISystem.h"

namespace {

constexpr int kFrames = 300;
constexpr float kDt = 1.f / 60.f;

// The game started once, up to the stage map; every input's board is built on it.
struct Game {
    eng::testkit::Harness harness{options()};
    AWApplication app;
    bool ready = false;

    Game() {
        ready = harness.launch(app) &&
                harness.runUntil(
                    [] {
                        const AWUISystem* screens = AWUISystem::GetPtr();
                        return screens && screens->GetCurState() == UIState::MainMenu && !screens->IsFading();
                    },
                    2000);
        AWAutoPlay* bot = AWAutoPlay::Instance();
        bot->Apply_Auto(true);
        bot->m_bUseBooster = false;
        // Nothing looks at the scene: frames skip the draw traversal, as the bot's do.
        harness.engine().setSkipHeadlessVisit(true);
        // The stage map's rain and clouds would cost more each frame than the board itself.
        if (AWUIBase* map = ready ? AWUISystem::GetPtr()->GetHandle(UIState::MainMenu) : nullptr) {
            map->setVisible(false);
            PauseTree(map);
        }
    }
    static void PauseTree(eng::Node* node) {
        node->pause();
        for (eng::Node* child : node->getChildren())
            PauseTree(child);
    }
    static eng::testkit::Harness::Options options() {
        eng::testkit::Harness::Options o;
        o.assetRoot = VELLORA_DEFAULT_ASSET_ROOT;
        return o;
    }
};

bool Settled(const AWBoard* board) {
    if (board->m_StepType != StepType::Wait || board->m_bSwitching) return false;
    for (const AWCell* cell : board->m_Cells)
        if (cell->m_ItemBrusting || cell->m_PanelBrusting_Ctn > 0 || cell->m_DropAnim) return false;
    return true;
}

Game& game() {
    // Never torn down: the driver exits without unwinding.
    static Game* started = new Game();
    return *started;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Game& g = game();
    if (!g.ready) __builtin_trap();
    AWTableStage record;
    if (!record.LoadFromText(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    if (!AWStageRefusal(record, 1, 0).empty()) return 0;

    AWBoard* board = AWBoard::create();
    board->retain();
    board->Build(&record, 1, 0);
    g.harness.scene()->addChild(board);
    board->SetActive_Touch(true);
    board->SetMatchState(MatchState::Playing);
    board->m_bBuilt = false;
    // Until the automatic player's first move has settled, or the stage has ended.
    const int movesAtStart = board->MovesLeft();
    for (int frame = 0; frame < kFrames; ++frame) {
        // The end popups would outlive the board.
        if (board->m_MatchState == MatchState::Over || board->m_MatchState == MatchState::Clear) break;
        if (board->MovesLeft() != movesAtStart && Settled(board)) break;
        board->Update(kDt);
        g.harness.step(kDt);
    }
    board->removeFromParentAndCleanup(true);
    board->release();
    return 0;
}

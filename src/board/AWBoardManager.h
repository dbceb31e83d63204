#pragma once
#include <string>
#include <vector>

#include "app/AWGameDefine.h"
#include "eng/base/Math.h"
#include "eng/core/Node.h"

namespace eng {
class Layer;
class Sprite;
}  // namespace eng

class AWBoard;
class AWTableStage;
class AWUIGame;

// One board of the stage in play: where it sits and where the next one goes.
struct sDivideInfo {
    int nDivideIndex = 0;
    // 1 or less: no further board; 2 above, 3 below, 4 to the left, 5 to the right.
    int nDivideDir = 0;
    eng::Vec2 offset;
};

// Runs the stage in play: made once at start-up, attached to the game manager
// only while a stage is open. Boards arrive with the board engine; until then
// a stage is set up as far as its record (see Chage_Stage).
class AWBoardManager : public eng::Node {
public:
    // One row of the interstitial pacing table.
    struct stIntersAds {
        int nStageFrom = 0;
        int nStageTo = 0;
        int nClears = 0;
        int nFailures = 0;
        bool bOnClear = false;
        bool bOnFailure = false;
    };

    static constexpr const char* kBackgroundName = "playbg_middle.png";
    static constexpr const char* kBackgroundFolder = "play/";
    static constexpr float kSideSetVolume = 0.7f;

    static AWBoardManager* create();
    static AWBoardManager* create_mgr();
    static AWBoardManager* Instance() { return m_pInstance; }
    // Deletes the manager outright and forgets it.
    static void release();

    ~AWBoardManager() override;
    bool init() override;

    // Once at start-up: the background layer and the pacing table.
    void Start();
    void Clear();
    void Open();
    void Close();

    // Builds a stage: stores it, chooses its music and builds its boards. A stage
    // without its record, or with kinds this build cannot show, gets no board:
    // the reason is logged and kept in m_strBuildError, and play goes back to the map.
    void Chage_Stage(int stage, eCurrentStage_Mode mode);
    void Retry_Stage();
    void Next_Stage();
    void StartPlayBGM();
    void BuildGame(int stage);
    // Hands the built current board its touch and starts play on the next frame.
    void StartGamePlay();
    // The current board's goals are met: play moves on to the stage's next board, if any.
    void NextPlay_Divide(AWBoard* from);
    // Ties the in-game screen's goal display to the goal registry and the boards' goals.
    void WireGoalHooks();
    void Update(float dt);
    void Event_HomeKey();

    eng::Sprite* GetSprite_Background() const { return m_Background; }
    void SetPause(bool pause);
    static void RecursivePause(eng::Node* node, bool pause);
    void SetScore(int score) { m_Score = score; }
    int GetScore() const { return m_Score; }
    void AddScore(int score) { m_Score += score; }
    void SetStar(int star) { m_Star = star; }
    int GetStar() const { return m_Star; }
    // 1.0 on the main map's stages, 0.7 in the side sets.
    float GetEffectVolume() const;

    const char* typeName() const override { return "AWBoardManager"; }

    std::vector<sDivideInfo*> m_DivideInfos;
    float m_BoardScale = 1.0f;
    eng::Sprite* m_Background = nullptr;
    std::string m_BackgroundName;
    eng::Layer* m_BackgroundLayer = nullptr;
    int m_PlayIndex = 0;
    int m_StageNo = -1;
    eCurrentStage_Mode m_StageMode = eCurrentStage_Mode::Main;
    AWBoard* m_CurBoard = nullptr;
    std::vector<AWBoard*> m_Boards;
    AWBoard* m_FirstBoard = nullptr;
    int m_Score = 0;
    int m_FailCnt = 0;
    int m_AdFailCnt = 0;
    int m_LastStageNo = 0;
    int m_Star = 1;
    bool m_bBoostItem[3] = {false, false, false};
    eng::Node* m_PlayLayer = nullptr;
    AWUIGame* m_UIGame = nullptr;
    bool m_bOpenBomulBox = false;
    std::vector<stIntersAds*> m_IntersAds;
    bool m_bTutorial = false;
    // Why the last build made no board; empty when it built the stage.
    std::string m_strBuildError;

private:
    AWBoardManager() = default;
    std::string m_StartKey;
    void DeleteDivideInfos();
    void DropPlayLayer();
    void ForgetBoardsOnScreen();
    // The records of every board of the stage, or empty with m_strBuildError set.
    std::vector<AWTableStage*> LoadBoards(int stage);
    // Boards 1 and on stand one design width beyond the board before them.
    void PlaceBoards();

    static AWBoardManager* m_pInstance;
};

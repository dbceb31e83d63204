#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/AWGameDefine.h"
#include "eng/base/Math.h"
#include "eng/core/Node.h"
#include "services/AWHistory.h"

namespace eng {
class FiniteTimeAction;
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
// only while a stage is open; builds the stage's one to four boards, pans
// between them, retries and goes on to the next stage.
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
    static constexpr float kOpeningRest = 0.8f;
    static constexpr float kPanTime = 0.5f;

    static AWBoardManager* create();
    static AWBoardManager* create_mgr();
    static AWBoardManager* Instance() { return m_pInstance; }
    // Deletes the manager outright and forgets it.
    static void release();

    ~AWBoardManager() override;
    bool init() override;

    // Once at start-up: the background layer and the pacing table.
    void Start();
    // What each board of the stage in play still needs, by goal kind: the play history's
    // failure records read it (Start installs it there).
    AWHistory::GoalsLeft GoalsLeft() const;
    void Clear();
    void Open();
    void Close();

    // Builds a stage: stores it, chooses its music and builds its boards. A stage
    // without its record, or with kinds this build cannot show, gets no board:
    // the reason is logged and kept in m_strBuildError, and play goes back to the map.
    void Chage_Stage(int stage, eCurrentStage_Mode mode);
    // Rebuilds the stage in play; the saved failure streak and m_AdFailCnt carry over.
    void Retry_Stage();
    // The next stage of the set; false when nothing was built and play went back to the map.
    // Past the set's last stage, or without a record, m_bStageSetEnd is set as well.
    bool Next_Stage();
    void StartPlayBGM();
    void BuildGame(int stage);
    // The opening: at once on one board, else a rest on the last board and pans back to board 0.
    void StartPlayCamera();
    // Moves the play layer to target, then back board by board from index to board 0, where play starts.
    void MoveCamera(int index, float seconds, const eng::Vec2& target);
    // Moves the play layer to board index, then hands it play.
    void MoveCamera(int index);
    void SetPlayBoard(int index);
    // Places the boosters picked for a retry on the current board; a booster leaves the
    // stock only when it was placed.
    void BuildBoostItem();
    // Starts play once the stage-start goals popup has gone.
    void StartGamePlay();
    // The current board's goals are met: play moves on to the stage's next board, if any.
    void NextPlay_Divide(AWBoard* from);
    bool IsCameraMoving() const { return m_bCameraMoving; }
    // The last pacing row whose range holds stage; null when none does.
    const stIntersAds* GetIntersAds(int stage) const;
    // Ties the in-game screen's goal display to the goal registry and the boards' goals.
    void WireGoalHooks();
    void Update(float dt);
    // Forwards to the board in play; nothing without one.
    void Event_HomeKey();
    void TutorialCheck();
    void CheckWarning_PathAnimaton();
    bool IsTutorial_Stage() const;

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
    // Counts the stages built, retries included: a popup that outlives a
    // build can tell that its board has gone.
    int GetBuildCount() const { return m_nBuildCount; }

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
    // Set when Next_Stage found no further stage of the set.
    bool m_bStageSetEnd = false;

private:
    AWBoardManager() = default;
    std::string m_StartKey;
    bool m_bCameraMoving = false;
    int m_nBuildCount = 0;
    // The last build found no record for the stage itself.
    bool m_bRecordMissing = false;
    // The opening's end on board 0: play starts there.
    void StartFirstBoard();
    // Board index becomes the one in play.
    void MakeCurrent(int index);
    static eng::FiniteTimeAction* PanTo(const eng::Vec2& target, float seconds);
    void RunPan(std::vector<eng::FiniteTimeAction*> steps, std::function<void()> arrived);
    void LeaveToMap();
    void DeleteDivideInfos();
    void DropPlayLayer();
    void ForgetBoardsOnScreen();
    // The records of every board of the stage, or empty with m_strBuildError set.
    std::vector<AWTableStage*> LoadBoards(int stage);
    // Boards 1 and on stand one design width beyond the board before them.
    void PlaceBoards();

    static AWBoardManager* m_pInstance;
};

#pragma once
#include <map>
#include <string>

#include "app/AWGameDefine.h"
#include "eng/core/Node.h"
#include "popups/lobby/AWLobbyKit.h"
#include "ui/AWLabelRebuild.h"

namespace eng {
class Button;
class Label;
class Sprite;
}  // namespace eng

class GameData;

// One stage of a side set on its small map: its index in the set, goal icon,
// stars and gold box, locked, cleared or current against that set's progress;
// a tap closes the popups and starts the stage through the fade.
class AWItemNodeStage : public eng::Node {
public:
    enum StageState { Locked = 0, Cleared = 1, Current = 2 };
    static constexpr int kStageType = 1;
    static constexpr int kBannerType = 0;

    static AWItemNodeStage* create(int n);
    // The number of stage n of a side set (modes 1 to 5).
    static int StageNumber(eCurrentStage_Mode mode, int n);

    using eng::Node::init;
    virtual bool init(int n);
    void onEnter() override;
    void onExit() override;

    void Build(int type, int index, int n);
    void Build_Banner(const std::string& picture);
    // Re-targets the node at set `mode` and shows it against that set's progress.
    void Update(GameData* data, eCurrentStage_Mode mode);
    void SetStar(int stars);
    void SetMissionIcon(int stage);
    void RunAction_ItemSpecial();
    int getStageIndex() const;

    // "state=locked|cleared|current stars=<k>", as the UI dump shows a stage node.
    std::string DumpWords() const;

    // The stage touch handler (public so that callers without a touch can drive it).
    void OnStageTouch(int type, const eng::Vec2& at);

    const char* typeName() const override { return "AWItemNodeStage"; }

    int m_nColumn = 0;
    int m_nRow = 0;

    int GetIndex() const { return m_nIndex; }
    int GetState() const { return m_nState; }
    int GetStars() const { return m_nStars; }
    eng::Button* GetButton() const { return m_pButton; }
    eng::Sprite* GetGoldBox() const { return m_pGoldBox; }
    eng::Sprite* GetMissionIcon() const { return m_pMissionIcon; }

private:
    void ShowState(StageState state);

    int m_nIndex = 0;
    int m_nType = kStageType;
    lobbykit::TapGuard m_Tap;
    eng::Sprite* m_pGoldBox = nullptr;
    eng::Sprite* m_pMissionIcon = nullptr;
    eng::Button* m_pButton = nullptr;
    bool m_bActive = false;
    std::map<eng::Label*, AWFontRecord> m_mapFontInfo;  // stays empty: no label follows the language
    eng::Sprite* m_pCleared = nullptr;
    eng::Sprite* m_pCurrent = nullptr;
    eng::Sprite* m_pLocked = nullptr;
    eng::Sprite* m_pStar[3] = {nullptr, nullptr, nullptr};
    int m_nState = -1;
    int m_nStars = 0;
    int m_nGoldBoxTaken = -1;
    int m_nMode = 0;
};

#pragma once
#include <functional>
#include <string>

#include "base/List.h"
#include "eng/base/Math.h"
#include "eng/core/Node.h"
#include "ui/AWLabelRebuild.h"

namespace eng {
class Button;
class Label;
class Node;
class Sprite;
}  // namespace eng

class GameData;
struct SSD;

// One item of the stage map's scroll: a stage node (its number, goal family,
// stars, gold box and whether it is locked, cleared or the current stage; a
// tap starts the stage) or a banner between blocks of stage rows (a tap opens
// the side-set chooser). Built once; Update brings a stage node up to date
// each time the map opens.
class AWItemNode : public eng::Node {
public:
    enum StageState : int { Locked = 0, Cleared = 1, Current = 2 };
    enum ItemType : int { Banner = 0, Stage = 1 };

    // A label to rebuild after a language change; the map's items register none.
    struct st_fontinfo : AWFontRecord {};

    // What a tap asks of the map.
    struct Hooks {
        // Starts the stage; false when a stage is already on its way, so this
        // node keeps its tap for another showing.
        std::function<bool(int stage)> startStage;
        std::function<void()> openSideSets;
    };

    // Goal families (MissionType) and the icon a stage node shows for each.
    static constexpr int kGoalFamilies = 14;
    static const char* GoalIconFrame(int family);

    static AWItemNode* create(int n);
    using eng::Node::init;
    virtual bool init(int n);
    void onEnter() override;
    void onExit() override;

    void Build(int type, int index, int stage);
    // Stage nodes only: the state, stars and gold box of the save data.
    void Update(GameData* data);
    void SetStar(int stars);
    void RunAction_ItemSpecial();

    void Build_Banner(const std::string& unused, bool flag);
    void Update_Font_Banner();
    void Update_Font_Local();

    // Present for the map's language pass; nothing calls them.
    void Update_Font();
    st_fontinfo* GetFontInfo(int row);
    void SetStageState(StageState state);
    void SetSpecialState(int taken);
    void RunAction_Focus(bool on);
    void RunAction_Banner() {}
    void menuCallback(eng::Ref*) {}

    int GetStageNo() const { return m_nStage; }
    int GetType() const { return m_nType; }
    int GetStageState() const { return m_nStageState; }
    int GetStarCount() const { return m_nStar; }
    bool IsGoldBoxShown() const;
    // The control a tap reaches: the stage or banner button.
    eng::Button* GetButton() const { return m_pButton; }
    // "state=current stars=2" for the UI dump.
    std::string DumpWords() const;

    const char* typeName() const override { return "AWItemNode"; }

    int m_nCol = 0;
    int m_nRow = 0;
    Hooks m_Hooks;
    int m_FontType = 0;
    List<st_fontinfo> m_ListFontInfo;

private:
    AWItemNode() = default;
    template <class T, class... Args>
    friend T* AWCreateNode(Args&&... args);
    friend struct AWItemNodeTestAccess;

    eng::Button* MakeButton(const char* frame, float zoom, bool touch, int localZ);
    void BuildStage(int stage);
    // The stage and banner handlers: events count only while the node is active.
    void OnTouch(int type, const eng::Vec2& at);
    // The drag test the two handlers share: began stores, moved clears "pressed".
    void TrackPress(int type, const eng::Vec2& at);
    void ShowState(StageState state);
    void Blink(bool on);
    void BuildBannerTexts();
    eng::Node* AddBannerText(const std::string& text, const eng::Vec2& pos, bool english);

    int m_nStage = 0;
    int m_nType = Banner;
    eng::Button* m_pButton = nullptr;
    eng::Vec2 m_TouchBegan;
    bool m_bPressed = false;
    eng::Sprite* m_pSpecial = nullptr;
    bool m_bActive = false;
    eng::Sprite* m_pClear = nullptr;
    eng::Sprite* m_pFocus = nullptr;
    eng::Sprite* m_pLock = nullptr;
    eng::Sprite* m_pStar[3] = {};
    eng::Node* m_pNumber = nullptr;
    int m_nStageState = -1;
    int m_nStar = 0;
    int m_nSpecial = -1;
    eng::Node* m_pBannerText[2] = {};
};

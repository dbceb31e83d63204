#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/AWGameDefine.h"
#include "eng/core/Node.h"
#include "ui/AWUIDefine.h"

namespace eng {
class Event;
class EventListenerKeyboard;
class Texture2D;
enum class KeyCode : int;
}  // namespace eng

class AWBoardManager;
class AWUILogo;
class AWUISystem;
class GameData;

// The root node of the game and the only child of the main scene: owns the
// live save data, runs the two-stage start-up, creates and finally destroys
// every other manager, switches screens at the fade's dark point, handles the
// back key and the trip to the background, and hands out schedule numbers.
class AWGameManager : public eng::Node {
public:
    static constexpr int kScheduleIdLimit = 10000;
    static constexpr float kBackKeyDebounce = 0.6f;
    static constexpr int kBoardManagerTag = 333;
    static constexpr const char* kSpriteSheets[] = {"pack/pack_help.plist",   "pack/pack_play.plist",
                                                    "pack/pack_play2.plist",  "pack/pack_play3.plist",
                                                    "pack/pack_sprite.plist", "pack/pack_gdpr.plist"};
    // Daily gold by the draw 1 to 9; a draw of 0 gives kDailyGoldZero.
    static constexpr int kDailyGold[9] = {200, 300, 400, 500, 600, 700, 800, 1000, 2000};
    static constexpr int kDailyGoldZero = 300;

    static AWGameManager* create();
    static AWGameManager* create_mgr() { return create(); }
    static AWGameManager* Instance() { return m_pInstance; }
    static void release() {}

    ~AWGameManager() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual void onKeyPressed(eng::KeyCode key, eng::Event* event);
    virtual void onKeyReleased(eng::KeyCode key, eng::Event* event);

    // Start-up -------------------------------------------------------------
    void LoadGameData();
    void Config();
    void Open_UILogo();
    void Close_UILogo();
    // The second stage, run by the logo 0.1 s after it opened.
    void Start_After();
    void Start_Language();
    // The text language (eLanguageType) a device language code ("ko") and region ("br")
    // start the game in; none for a code the mapping does not know, which starts in English.
    static std::optional<int> LanguageOfDeviceCode(std::string_view code, std::string_view region = {});
    // The codes the mapping knows, "en, ko, ...", for messages.
    static std::string DeviceLanguageCodes();

    // Screens and stages ---------------------------------------------------
    void SetStage(int stage, bool returnPopups, eCurrentStage_Mode mode);
    // The screen switch at the fade's dark point.
    void OnChange();
    void Update(float dt);
    void Chage_Scene(UIState state, int stage);
    void Chage_Stage(int stage);

    // Input and lifecycle --------------------------------------------------
    void BackKey();
    void CanBackKey(float seconds);
    void Event_HomeKey();
    void EventForeground();

    // Helpers --------------------------------------------------------------
    int GetScheduleID();
    void Init_DailyGold();
    // A fortune id; every id comes once before any repeats. -1 with an empty table.
    int GetFortuneIndex();
    void SetTimeSpeed(float speed);
    void SetLevelDifficulty(int level) { m_nLevelDifficulty = level; }
    void SetGameState(int state) { (void)state; }

    // Editor commands (reached only from the editor link).
    void Force_Change(int stage);
    void ResetStage_Editor();
    void ShowBlockIndex_Editor() {}
    // In a stage: the warning when a floor cell lies on no drop path.
    void CheckPathDirection();
    // Set or clear the drop switch, then the board in play matches again.
    void DropBlock_Editor();
    void LockDropBlock_Editor();
    // Bursts the whole board in play, ring by ring.
    void AllBurstBlock_Editor();

    // Teardown: empties and releases every other manager; writes no save.
    void Clear();

    const char* typeName() const override { return "AWGameManager"; }

    GameData* m_pGameData = nullptr;
    GameData* m_pCloudData = nullptr;
    eng::EventListenerKeyboard* m_pKeyListener = nullptr;
    AWUISystem* m_pUISystem = nullptr;
    eng::Texture2D* m_pTexSprite = nullptr;
    eng::Texture2D* m_pTexPlay3 = nullptr;
    int m_nScheduleID = 0;
    float m_fTimeSpeed = 1.0f;
    int m_nLevelDifficulty = 0;
    int m_nStage = 0;
    eCurrentStage_Mode m_eStageMode = eCurrentStage_Mode::Main;
    AWBoardManager* m_pBoardManager = nullptr;
    bool m_bStartDone = false;
    AWUILogo* m_pLogo = nullptr;
    bool m_bEditorReady = false;
    bool m_bBackKey = true;
    bool m_bReturnPopups = false;
    bool m_bDropBlock = true;
    bool m_bForeground = true;
    int m_nDailyGold = 0;
    int m_bTablet = 0;
    std::vector<int> m_vecFortune;
    std::vector<int> m_vecFortunePile;
    bool m_bShareReward = false;

private:
    AWGameManager() = default;
    // Change through the screen manager, traced when the state moves.
    void ChangeUI(UIState state);
    UIState CurState() const;
    // Opens the board manager and attaches it unless it already hangs here.
    void AttachBoardManager();
    void PayShareReward();

    static AWGameManager* m_pInstance;
};

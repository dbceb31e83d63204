#pragma once
#include "eng/core/Scene.h"

class AWGameManager;

// The one scene the game ever runs: it owns the game manager, drives it every
// frame and hands it the background and foreground events.
class HelloWorld : public eng::Scene {
public:
    // Null when the engine's scene set-up fails.
    static HelloWorld* createScene();
    static HelloWorld* Instance() { return m_pInstance; }
    static void release() {}

    ~HelloWorld() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void Update(float dt);
    void Event_HomeKey();
    void EventForeground();

    // Editor hooks; each does nothing without a game manager.
    void ChageStage_FromEditor(int stage);
    void SetTimeSpeed_FromEditor(float speed);
    void SetlevelDifficulty_FromEditor(int level);
    void show_index_FromEditor();
    void stage_reset_FromEditor();
    void CheckPathDirection_FromEditor();
    void drop_block_FromEditor();
    void lock_drop_block_FromEditor();
    void allburst_block_FromEditor();
    void SendCurStage_ToEditor(int stage);

    const char* typeName() const override { return "HelloWorld"; }

    AWGameManager* m_pGameManager = nullptr;

private:
    HelloWorld() = default;
    void AddGameManager();
    void InstallEditorHandler();

    static HelloWorld* m_pInstance;
};

/*
 * Hosts the game manager in a scene and passes frames, background events and editor packets on to
 * it. createScene() builds the scene, adds the manager and installs the packet handler, which
 * finds the scene again through Instance(). Changes of stage, speed and difficulty wait until the
 * manager's m_bEditorReady is set; the other editor commands act at once. onExit() clears and
 * destroys the manager, after which the forwarding methods find a null pointer and do nothing.
 */
#include "app/HelloWorld.h"

#include <new>

#include "app/AWEditor.h"
#include "app/AWGameManager.h"

HelloWorld* HelloWorld::m_pInstance = nullptr;

HelloWorld* HelloWorld::createScene() {
    HelloWorld* scene = new (std::nothrow) HelloWorld();
    if (!scene) return nullptr;
    // Set before the manager is created, so code running during its start-up can already reach the
    // scene through Instance().
    m_pInstance = scene;
    // The qualified call bypasses the virtual HelloWorld::init(), which would add a game manager
    // of its own besides the one added below.
    if (!scene->eng::Scene::init()) {
        delete scene;
        m_pInstance = nullptr;
        return nullptr;
    }
    scene->AddGameManager();
    scene->InstallEditorHandler();
    // Handed to the pool only when complete; the plain delete on the failure path is right only
    // because the scene is not pooled by then.
    scene->autorelease();
    return scene;
}

HelloWorld::~HelloWorld() {
    if (m_pInstance == this) m_pInstance = nullptr;
}

// Never reached: createScene runs the scene's own set-up directly.
bool HelloWorld::init() {
    m_pInstance = this;
    if (!eng::Scene::init()) return false;
    AddGameManager();
    return true;
}

void HelloWorld::AddGameManager() {
    m_pGameManager = AWGameManager::create_mgr();
    if (m_pGameManager) addChild(m_pGameManager, 0);
    // Scheduled even if no manager was created, which is why Update() tests the pointer on every
    // call.
    schedule(&HelloWorld::Update, 0.f);
    scheduleUpdate();
}

void HelloWorld::InstallEditorHandler() {
    // The handler captures nothing and looks the scene up for each packet, so one that arrives
    // after the scene has gone is dropped instead of reaching a dead pointer.
    AWEditor::Instance()->SetHandler([](const stEditorPacket& packet) {
        HelloWorld* scene = HelloWorld::Instance();
        if (!scene) return;
        // Stage and LevelDifficulty read the packet's value and TimeSpeed its speed; the remaining
        // commands use the command alone.
        switch (packet.command) {
            case eEditorCommand::Stage:
                scene->ChageStage_FromEditor(packet.value);
                break;
            case eEditorCommand::TimeSpeed:
                scene->SetTimeSpeed_FromEditor(packet.speed);
                break;
            case eEditorCommand::LevelDifficulty:
                scene->SetlevelDifficulty_FromEditor(packet.value);
                break;
            case eEditorCommand::ShowIndex:
                scene->show_index_FromEditor();
                break;
            case eEditorCommand::StageReset:
                scene->stage_reset_FromEditor();
                break;
            case eEditorCommand::CheckPath:
                scene->CheckPathDirection_FromEditor();
                break;
            case eEditorCommand::DropBlock:
                scene->drop_block_FromEditor();
                break;
            case eEditorCommand::LockDropBlock:
                scene->lock_drop_block_FromEditor();
                break;
            case eEditorCommand::AllBurstBlock:
                scene->allburst_block_FromEditor();
                break;
            case eEditorCommand::None:
                break;
        }
    });
}

void HelloWorld::onEnter() { eng::Scene::onEnter(); }

void HelloWorld::onExit() {
    if (AWGameManager* manager = m_pGameManager) {
        // Has to run while the manager is intact, since it takes children off the manager and
        // releases the other singletons.
        manager->Clear();
        // Destroyed at once, not through its count: keep it alive across the removal.
        manager->retain();
        manager->removeFromParentAndCleanup(true);
        delete manager;
        // Nulled so that a later tick, background event or editor command stops at its pointer
        // test.
        m_pGameManager = nullptr;
    }
    eng::Scene::onExit();
    AWEditor::Instance();
    AWEditor::release();
}

void HelloWorld::Update(float dt) {
    if (m_pGameManager) m_pGameManager->Update(dt);
}

void HelloWorld::Event_HomeKey() {
    if (m_pGameManager) m_pGameManager->Event_HomeKey();
}

void HelloWorld::EventForeground() {
    if (m_pGameManager) m_pGameManager->EventForeground();
}

// Editor hooks ---------------------------------------------------------------------

void HelloWorld::ChageStage_FromEditor(int stage) {
    AWGameManager* manager = m_pGameManager;
    if (!manager) return;
    // The first lambda tells whether the manager is ready, the second does the work. The stage is
    // captured by value, so the job does not depend on the packet, and each request takes a new
    // number from GetScheduleID().
    AWEditor::ScheduleWhenReady(
        this, AWEditor::kJobChangeStage, manager->GetScheduleID(),
        [manager] { return manager->m_bEditorReady; }, [manager, stage] { manager->Force_Change(stage); });
}

void HelloWorld::SetTimeSpeed_FromEditor(float speed) {
    AWGameManager* manager = m_pGameManager;
    if (!manager) return;
    AWEditor::ScheduleWhenReady(
        this, AWEditor::kJobTimeSpeed, manager->GetScheduleID(),
        [manager] { return manager->m_bEditorReady; }, [manager, speed] { manager->SetTimeSpeed(speed); });
}

void HelloWorld::SetlevelDifficulty_FromEditor(int level) {
    AWGameManager* manager = m_pGameManager;
    if (!manager) return;
    AWEditor::ScheduleWhenReady(
        this, AWEditor::kJobLevelDifficulty, manager->GetScheduleID(),
        [manager] { return manager->m_bEditorReady; },
        [manager, level] { manager->SetLevelDifficulty(level); });
}

void HelloWorld::show_index_FromEditor() {
    if (m_pGameManager) m_pGameManager->ShowBlockIndex_Editor();
}

void HelloWorld::stage_reset_FromEditor() {
    // Runs without waiting for m_bEditorReady; before the board manager exists, the manager's own
    // test turns it into nothing.
    if (m_pGameManager) m_pGameManager->ResetStage_Editor();
}

void HelloWorld::CheckPathDirection_FromEditor() {
    // Has an effect only during a stage, which the manager checks.
    if (m_pGameManager) m_pGameManager->CheckPathDirection();
}

void HelloWorld::drop_block_FromEditor() {
    if (m_pGameManager) m_pGameManager->DropBlock_Editor();
}

void HelloWorld::lock_drop_block_FromEditor() {
    if (m_pGameManager) m_pGameManager->LockDropBlock_Editor();
}

void HelloWorld::allburst_block_FromEditor() {
    if (m_pGameManager) m_pGameManager->AllBurstBlock_Editor();
}

// The one call in the other direction, from the game to the editor; it needs neither scene nor
// manager state.
void HelloWorld::SendCurStage_ToEditor(int stage) { AWEditor::Instance()->SendCurStage_ToEditor(stage); }

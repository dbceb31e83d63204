#pragma once

// The settings of the test player that plays stages by itself. Nothing in
// the running game switches it on; the game definition switches it off at
// launch, so every part that consults it behaves as with the switches off.
class AWAutoPlay {
public:
    static AWAutoPlay* Instance();
    static void release();

    // Called once at start-up; there is nothing to start.
    void Start() {}
    void Apply_Auto(bool on);

    void Begin_SaveData() {}
    void Update_SaveData(bool cleared) { (void)cleared; }
    void End_SaveData() {}

    bool m_bAutoPlay = false;
    bool m_bTools = false;
    bool m_bNextAfterClear = true;
    int m_nPlayCount = 0;
    int m_nPlaysPerStage = 3;
    bool m_bConfigRead = false;
    int m_nForcedLevel = 1;
    bool m_bUseBooster = true;
    bool m_bForcing = true;
    int m_nMoveCount = 30;

private:
    AWAutoPlay() = default;
    static AWAutoPlay* m_pInstance;
};

#pragma once
#include "pieces/AWPanel.h"

// The two spawn-square panels: the invisible marker lets the general spawn
// rules choose the new piece; a creator shows a dispenser, makes only its own
// kinds and spins its handle each time it dispenses. Neither holds a piece,
// lets one fall or takes a hit.
class AWCreatorEmptyPanel : public AWPanel {
public:
    using AWPanel::init;
    static constexpr int kScoreCreate = 41;
    static constexpr int kScoreDestory = 42;

    bool init(int variant) override;
    void Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) override;
    void Brust(AWCell*, const BrustCallback& done) override { BrustUnchanged(done); }

    const char* typeName() const override { return "AWCreatorEmptyPanel"; }
};

class AWCreatorPanel : public AWPanel {
public:
    using AWPanel::init;
    static constexpr int kScoreCreate = 43;
    static constexpr int kScoreDestory = 44;
    static constexpr float kSpinSeconds = 0.3f;

    ~AWCreatorPanel() override;

    // variant 0 to 8: the creator kinds in the order food, food + spiral, food + time bomb, key,
    // key + food, key + time bomb, spiral, spiral + time bomb, time bomb.
    bool init(int variant) override;
    void Init(AWCell* cell, PanelType type, int defence, int value, const std::string& extra) override;
    void Brust(AWCell*, const BrustCallback& done) override { BrustUnchanged(done); }
    // One dispense: the handle turns once, resting at a whole number of turns.
    void AddAction() override;
    void Destroy() override;

    int SpinCount() const { return m_SpinCount; }
    eng::Sprite* Handle() const { return m_Handle; }

    const char* typeName() const override { return "AWCreatorPanel"; }

private:
    eng::Sprite* m_Handle = nullptr;
    int m_SpinCount = 0;
};

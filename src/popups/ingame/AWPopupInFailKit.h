#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "eng/base/Math.h"
#include "eng/core/Node.h"
#include "tables/AWCSVSystem.h"
#include "ui/AWUIDefine.h"

namespace eng {
class Button;
class Label;
class NineSliceSprite;
class Sprite;
}  // namespace eng

class AWBoard;
class AWPopupBase;
class GameData;

// Node makers the lost-stage popups share. Every node is drawn at the popups'
// global z; a frame missing from the packed sheets is logged and gives null,
// so a popup still builds without its art.
namespace failkit {

eng::Sprite* AddSprite(eng::Node* parent, const std::string& frame, const eng::Vec2& pos, int localZ);
eng::NineSliceSprite* AddPanel(eng::Node* parent, const std::string& frame, const eng::Vec2& pos);
// A zooming button that calls onEnd when a touch ends on it.
eng::Button* AddButton(eng::Node* parent, const std::string& frame, const eng::Vec2& pos, int localZ,
                       std::function<void()> onEnd);

// A text row that follows language changes: registered in the popup's label list.
struct TextRow {
    eCSV_DataType table = eCSV_DataType::BasicText;
    int row = 0;
    eng::Vec2 pos;
    eng::Color3B color = eng::Color3B::WHITE;
    int size = 28;
    float anchorX = 0.5f;
    float width = 0.f;  // wrapping width, 0 for none
    eng::Color4B outline{0, 0, 0, 0};
    float outlineWidth = 0.f;  // 0 for none
    // The room it has: a longer text shrinks to fit (0: no limit); with wrapToFit one of
    // several words wraps at the room's width first.
    eng::Size fit{0.f, 0.f};
    bool wrapToFit = false;
    int localZ = 0;
};
eng::Label* AddTextRow(AWPopupBase& popup, eng::Node* parent, const TextRow& row);
// The popups' dark title with a white outline, wrapped at width.
TextRow TitleRow(int row, const eng::Vec2& pos, float width);
// Forgets the label records of labels that are about to go.
void DropRecordsUnder(AWPopupBase& popup, const eng::Node* gone);

// A number with thousands commas, white unless coloured otherwise.
eng::Label* AddNumber(eng::Node* parent, int value, const eng::Vec2& pos, int size, float anchorX,
                      const eng::Color4B* outline);
void SetNumber(eng::Label* label, int value);
// The gold panel of the popups that sell or pay gold, with its right-aligned
// number label (returned); the panel itself goes to `panel` when asked for.
eng::Label* AddGoldPanel(eng::Node* parent, const eng::Vec2& pos, eng::Sprite** panel = nullptr);

void PlayClick();
GameData* Data();

// The music and sound switches of the pause and settings popups: a switch's
// look (its image and which icon shows), and its word in the save data,
// written as 1 or 0 and saved.
void ShowSwitch(bool on, eng::Button* button, eng::Sprite* onIcon, eng::Sprite* offIcon);
void StoreSwitch(bool on, int32_t GameData::*word);

// A lost-stage popup belongs to one attempt: once another board is in play or
// this one plays again without it (a retry or a new stage from elsewhere), the
// popup closes at once instead of acting on a board it was not opened for.
class AttemptWatch {
public:
    void Start(eng::Node* owner, PopupType type);
    void Stop();

private:
    void Check();
    eng::Node* m_owner = nullptr;
    PopupType m_type = PopupType::None;
    const AWBoard* m_board = nullptr;
    std::string m_key;
};
// After a resume interstitial was shown on leaving a stage: waits until the
// app is back in front, or gives up after 0.8 s in front (the advertisement
// never came), then calls `done` once.
class InterstitialWait {
public:
    static constexpr float kGiveUp = 0.8f;
    void Start(eng::Node* owner, std::function<void()> done);
    void Stop();

private:
    void Step(float dt);
    eng::Node* m_owner = nullptr;
    std::string m_key;
    float m_fElapsed = 0.f;
    std::function<void()> m_done;
};

// Removes a node from its parent and clears the pointer.
template <class T>
void Remove(T*& node) {
    if (node) node->removeFromParentAndCleanup(true);
    node = nullptr;
}

}  // namespace failkit

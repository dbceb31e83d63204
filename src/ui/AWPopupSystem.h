#pragma once
#include <map>
#include <span>
#include <vector>

#include "eng/core/Layer.h"
#include "ui/AWUIDefine.h"

namespace eng {
class Sprite;
}

class AWPopupBase;
class AWTouchBlocker;

// One row of the popup factory: the class built for a popup type.
struct AWPopupFactoryRow {
    PopupType type;
    // A new, unattached popup before its init, or null when allocation fails.
    AWPopupBase* (*make)();
};

// The rows of every popup class that exists; a type without a row has no popup.
std::span<const AWPopupFactoryRow> AWPopupFactoryTable();

// The popup manager: builds every popup once, opens them over the shown screen
// on a stack with layers, and keeps the shared dim background.
class AWPopupSystem : public eng::Layer {
public:
    static constexpr float kDelayedClose = 0.2f;
    static constexpr float kBgFade = 0.35f;
    static constexpr int kAlphaBgTag = 55;

    static AWPopupSystem* create_mgr();
    static AWPopupSystem* Instance() { return m_pInstance; }
    static void release() {}

    ~AWPopupSystem() override;
    bool init() override;

    // Builds a popup for every row of the factory table, types 1 to 35 in order.
    void Start();
    // The same from another table (tests build fake popups through it).
    void Start(std::span<const AWPopupFactoryRow> table);
    // Before Start: each popup is built when first asked for instead (the game does so: a run
    // opens a few of the 35).
    void SetBuildOnFirstUse(bool on) { m_bBuildOnFirstUse = on; }
    void Clear();

    // Null for a type without a popup.
    AWPopupBase* Get(PopupType type);
    bool IsOpen() const { return !m_vecOpenPopup.empty(); }
    bool IsOpen(PopupType type) const;
    // The last opened popup still on the stack; PopupType::None when none is.
    PopupType GetTopPopup() const;

    void Open(PopupType type, int param);
    void OpenEx(PopupType type, int param);

    void Close(PopupType type);
    void Close_AlphaBg(PopupType type);
    void Close(PopupType type, bool fade);
    void Close_Immediate(PopupType type);
    void Close_Fast(PopupType type);
    void Close();
    void CloseAll();
    void CloseEx();

    void Update_OpenedPopup();
    void Show_BgAlpha(bool show, bool fade);
    void Show_BgAlphaEX(bool show, bool fade, AWPopupBase* popup);
    void SetShowAlphaBG(bool show) { m_bShowAlphaBG = show; }
    bool IsShownAlphaBG() const { return m_bShowAlphaBG; }

    const char* typeName() const override { return "AWPopupSystem"; }

    std::map<PopupType, AWPopupBase*> m_mapPopup;
    std::map<PopupType, AWPopupBase*>* m_pMapPopup = nullptr;
    std::vector<PopupType> m_vecOpenPopup;
    eng::Sprite* m_pAlphaBG = nullptr;
    AWTouchBlocker* m_pTouchCatcher = nullptr;
    bool m_bShowAlphaBG = false;

private:
    // How a delayed close treats the dim background when it finishes.
    enum class BgOnFinish { FadeWhenLast, FadeAlways, RemoveWhenLast };

    AWPopupSystem() = default;
    template <class T, class... Args>
    friend T* AWCreateNode(Args&&... args);
    void OpenInterior(PopupType type, int param, bool withBackground);
    void CloseDelayed(PopupType type, BgOnFinish bg);
    void FinishDelayedClose(PopupType type, BgOnFinish bg);
    // The popup's Close, traced: every way of closing passes here once.
    void BeginClose(PopupType type, AWPopupBase* popup);
    // Removes the popup from the manager after its Close: Close_After, then detach.
    void TakeOff(AWPopupBase* popup);
    void ShowLowerLayers(int layer);
    void CancelDelayedClose(PopupType type);
    bool RemoveFromStack(PopupType type);
    void HideBanner();

    static AWPopupSystem* m_pInstance;

    // The table's popup of that type, set up; null when it has none or its set-up fails.
    static AWPopupBase* Make(std::span<const AWPopupFactoryRow> table, PopupType type);

    bool m_bBuildOnFirstUse = false;
    std::span<const AWPopupFactoryRow> m_Table;  // what Get builds from on first use
};

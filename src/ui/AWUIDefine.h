#pragma once

// The screen states of the screen manager.
enum class UIState : int { None = 0, Splash = 1, MainMenu = 2, Game = 3 };

// Every popup by its number; an enumerator is the popup's class name without "AWPopup".
enum class PopupType : int {
    None = 0,
    Daily = 1,
    Exit = 2,
    Help = 3,
    InClear = 4,
    InContinue = 5,
    InGameState = 6,
    InOver = 7,
    InShop = 8,
    InStop = 9,
    InTutorial = 10,
    InMission = 11,
    Language = 12,
    Rate = 13,
    Setting = 14,
    Shop = 15,
    Treasure = 16,
    InClearStage = 17,
    Google = 18,
    InNoMatch = 19,
    MoreGame = 20,
    InItemFire = 21,
    Cloud = 22,
    Healing = 23,
    HealingMap = 24,
    Warning = 25,
    InBoardFocus = 26,
    AllClear = 27,
    FlyGold = 28,
    LoadingBar = 29,
    GDPR = 30,
    CloudLoadFlow = 31,
    CloudSaveFlow = 32,
    CloudLoadCheck = 33,
    Reward = 34,
    BomulBox = 35,
};

constexpr int kPopupTypeFirst = 1;
constexpr int kPopupTypeLast = 35;

// Global draw orders shared by the screens and popups.
constexpr float kGlobalZ_DimBackground = 10.f;
constexpr float kGlobalZ_Popup = 11.f;

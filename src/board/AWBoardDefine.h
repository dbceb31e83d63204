#pragma once

// Directions around a cell: screen directions with the absolute flag, or
// turned by the cell's own gravity (Top is where its pieces come from).
enum class SQR_DIR : int {
    None = 0,
    Top = 1,
    Bottom = 2,
    Left = 3,
    Right = 4,
    TopRight = 5,
    TopLeft = 6,
    BottomLeft = 7,
    BottomRight = 8,
};

// The turn steps, in key order.
enum class StepType : int {
    Wait = 0,
    Shuffling,
    Matching,
    TimeBomb,
    IceCream,
    ConveyerBelt,
    Chameleon,
    MagicColor,
    BearJump,
    BearSpawn,
    Mission,
    Clear,
    Fail,
    Cake,
};

// A board's play state.
enum class MatchState : int { None = 0, Playing = 1, Shuffle = 2, BonusTime = 3, Clear = 4, Over = 5 };

// What a touch on the board does.
enum class TouchState : int { Switch = 0, CashItem = 1, JellyMonDrop = 2 };

// The board's clip masks by their draw order.
enum class Mask_Type : int { Floor = -50, Hole = 0 };

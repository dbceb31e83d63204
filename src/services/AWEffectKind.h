#pragma once

// The pooled effect kinds: the sub-type of the object pool's effect category
// (pool key 4000 + kind), and the number a `--trace` line prints ("effect 5").
// The pool's effect rows (AWObjectPool.cpp) name the factory of each.
enum class EffectKind : int {
    TouchPowder = 0,  // the touch's powder, made by the pool itself
    Default = 5,      // a piece's burst
    ItemChange = 6,   // a piece changing into another
    Sign = 7,         // the highlight laid over a sprite
    TimeBombBrust = 8,
    BombBig = 9,  // the big bomb's light
    Bomb = 10,    // the plain bomb's light
    Donut = 11,
    Rainbow = 12,  // a rainbow's ray (AWRainbowEffect)
    Smoke = 13,
    Spiral = 14,
    Line = 17,  // a line blast (AWLineEffect)
    Bottle = 18,
    Bread = 20,
    Cake = 21,
    Cracker = 22,
    IceCage = 23,
    IceCream = 24,
    Jam = 25,
    JewelTree = 26,
    LollyCage = 27,
    MagicColor = 28,
    S_Tree = 29,
    Wafer = 31,
    RainbowPoint = 32,
    Mystery = 33,
    ScoreIn = 34,  // the stars' light on the score gauge
    ScoreResult = 35,
    FireCracker = 36,
    Switch = 37,  // a swap's flash
    Bonus = 39,
    BigBombMid = 40,
    Goldbox = 41,
    FlyGoldShine = 42,
    RainFast = 43,
    RainNormal = 44,
    RainSlow = 45,
    Food = 46,
    AngelChange = 47,
    Key = 48,
    IndirectCage = 49,
    BonFire = 50,
};

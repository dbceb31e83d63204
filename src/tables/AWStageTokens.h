#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tables/AWCommon.h"

// The short tokens that name pieces and floor layers cell by cell: `--dump-board`
// writes them and our stage source reads them, so a dumped board pastes back
// into a stage. A piece is its colour letter and its kind letter ("Rn", "*t",
// "-d"); a floor layer is its kind's prefix and, for some kinds, one argument
// ("i2" an ice cage of two layers, ">3" the entrance of warp pair 3).
class AWStageTokens {
public:
    // R Y G B P O, '*' a colour drawn at placement (Rnd), '-' none.
    static char ColorLetter(ColorType color);
    static std::optional<ColorType> ColorOfLetter(char letter);
    // One letter per piece kind; '?' for a value that names none.
    static char KindLetter(BlockType type);
    static std::optional<BlockType> KindOfLetter(char letter);

    // What follows a floor layer's prefix.
    enum class Arg {
        None,    // the prefix is the whole token
        Layers,  // the layers (defence): one digit in a dump, a number in a stage
        Color,   // a colour letter, kept in the defence as the stage files keep it
        Pair,    // the pair number a warp's two ends share (value)
    };
    struct Panel {
        PanelType type;
        const char* prefix;
        Arg arg;
    };
    // Every floor kind of the vocabulary.
    static std::span<const Panel> Panels();
    static const Panel* PanelOf(PanelType type);

    // A floor layer in a dump: two characters, numbers above 9 as '+'; a cake quarter adds its
    // layers (a quarter down to its last one shows 1), so the dump reads back as the same cake.
    static std::string DumpToken(PanelType type, int defence, int value);

    struct Layer {
        PanelType type;
        int defence;
        int value;
    };
    // A floor-layer token of a stage source; nothing when no kind reads so.
    // A kind with layers and no number gets one layer.
    static std::optional<Layer> ParseLayer(std::string_view token);
};

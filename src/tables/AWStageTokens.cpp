/*
 * Translates between enum values and the short text tokens of board dumps and stage sources, in
 * both directions. Two constant tables drive the work: one pairs piece kinds with letters, the
 * other pairs floor kinds with a prefix and the sort of argument that follows it. Colours use a
 * string whose positions are the enum values. Writers search a table by type and readers by letter
 * or prefix, so one new entry serves both directions. No state is kept between calls; text that
 * cannot be read gives nullopt.
 */
#include "tables/AWStageTokens.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace {

using Arg = AWStageTokens::Arg;

// A letter's position is the numeric value of its ColorType, so the order must follow that enum:
// 'R' at 1 stands for the colour of value 1, '*' at 7 for the one of value 7.
constexpr std::string_view kColorLetters = "-RYGBPO*";

struct KindEntry {
    BlockType type;
    char letter;
};
// Both lookups stop at the first match, so a letter or a type entered twice would hide the later
// entry in that direction.
constexpr KindEntry kKinds[] = {
    {BlockType::Normal, 'n'},       {BlockType::Line_X, 'h'},       {BlockType::Line_Y, 'v'},
    {BlockType::Line_C, 'x'},       {BlockType::Bomb, 'b'},         {BlockType::Rainbow, 'r'},
    {BlockType::Donut, 'd'},        {BlockType::Spiral, 's'},       {BlockType::JellyBear, 'j'},
    {BlockType::TimeBomb, 't'},     {BlockType::Mystery, 'm'},      {BlockType::Chameleon, 'c'},
    {BlockType::JellyMon, 'a'},     {BlockType::Ghost, 'g'},        {BlockType::Key, 'k'},
    {BlockType::BonusCross, '+'},   {BlockType::BonusBom, '@'},     {BlockType::Misson_Food1, '1'},
    {BlockType::Misson_Food2, '2'}, {BlockType::Misson_Food3, '3'}, {BlockType::Misson_Food4, '4'},
    {BlockType::Misson_Food5, '5'}, {BlockType::Misson_Food6, '6'},
};

// Prefixes that are whole tokens come first: "sc" is read before the layered "s".
constexpr AWStageTokens::Panel kPanels[] = {
    {PanelType::Default_Empty, "##", Arg::None},
    {PanelType::Fixed_Block, "xx", Arg::None},
    {PanelType::IceCream_Creator, "sc", Arg::None},
    {PanelType::MagicColor, "mc", Arg::None},
    {PanelType::Jam, "jm", Arg::None},
    {PanelType::Creator_Empty, "cn", Arg::None},
    {PanelType::Creator_Food, "cf", Arg::None},
    {PanelType::Creator_Sprial, "cs", Arg::None},
    {PanelType::Creator_TimeBomb, "ct", Arg::None},
    {PanelType::Creator_Key, "ck", Arg::None},
    {PanelType::Creator_Food_Sprial, "c1", Arg::None},
    {PanelType::Creator_Food_TimeBomb, "c2", Arg::None},
    {PanelType::Creator_Sprial_TimeBomb, "c3", Arg::None},
    {PanelType::Creator_Key_Food, "c4", Arg::None},
    {PanelType::Creator_Key_TimeBomb, "c5", Arg::None},
    {PanelType::FoodArrive, "vv", Arg::None},
    {PanelType::JellyBearStart, "^^", Arg::None},
    {PanelType::ConveyerBelt, "==", Arg::None},
    {PanelType::DropDir, "dd", Arg::None},
    {PanelType::Stone_01, "h1", Arg::None},
    {PanelType::Stone_02, "h2", Arg::None},
    {PanelType::Stone_03, "h3", Arg::None},
    {PanelType::Lolly_Cage, "l", Arg::Layers},
    {PanelType::Ice_Cage, "i", Arg::Layers},
    {PanelType::Bottle_Cage, "b", Arg::Layers},
    {PanelType::Indirect_Cage, "n", Arg::Layers},
    {PanelType::Bread_Block, "r", Arg::Layers},
    {PanelType::IceCream_Block, "s", Arg::Layers},
    {PanelType::S_Tree, "t", Arg::Layers},
    {PanelType::Wafer_floor, "w", Arg::Layers},
    {PanelType::Cake_A, "kA", Arg::Layers},
    {PanelType::Cake_B, "kB", Arg::Layers},
    {PanelType::Cake_C, "kC", Arg::Layers},
    {PanelType::Cake_D, "kD", Arg::Layers},
    {PanelType::JewelTree_A, "jA", Arg::Layers},
    {PanelType::JewelTree_B, "jB", Arg::Layers},
    {PanelType::JewelTree_C, "jC", Arg::Layers},
    {PanelType::JewelTree_D, "jD", Arg::Layers},
    {PanelType::Cracker, "q", Arg::Color},
    {PanelType::Ring, "g", Arg::Color},
    {PanelType::Warp_In, ">", Arg::Pair},
    {PanelType::Warp_Out, "<", Arg::Pair},
};

// Squeezes a number into one character: 7 gives '7', 12 gives '+' and -3 gives '0'.
char Digit(int n) { return n < 0 ? '0' : n > 9 ? '+' : static_cast<char>('0' + n); }

// The text must be used up whole and the result must not be negative, so "3x", "-1", empty text
// and a number too large for int all give nullopt.
std::optional<int> Number(std::string_view text) {
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n < 0) return std::nullopt;
    return n;
}

}  // namespace

char AWStageTokens::ColorLetter(ColorType color) {
    // The cast to an unsigned index turns a negative value into a huge one, so the single size
    // test below covers both ends of the range.
    const auto i = static_cast<std::size_t>(color);
    return i < kColorLetters.size() ? kColorLetters[i] : '-';
}

std::optional<ColorType> AWStageTokens::ColorOfLetter(char letter) {
    // '-' is found at position 0 and yields the colour of value 0, which is a result and not a
    // failure; ParseLayer therefore has to turn None away itself.
    const std::size_t i = kColorLetters.find(letter);
    if (i == std::string_view::npos) return std::nullopt;
    return static_cast<ColorType>(i);
}

char AWStageTokens::KindLetter(BlockType type) {
    const auto it = std::find_if(std::begin(kKinds), std::end(kKinds),
                                 [type](const KindEntry& k) { return k.type == type; });
    return it == std::end(kKinds) ? '?' : it->letter;
}

std::optional<BlockType> AWStageTokens::KindOfLetter(char letter) {
    const auto it = std::find_if(std::begin(kKinds), std::end(kKinds),
                                 [letter](const KindEntry& k) { return k.letter == letter; });
    if (it == std::end(kKinds)) return std::nullopt;
    return it->type;
}

std::span<const AWStageTokens::Panel> AWStageTokens::Panels() { return kPanels; }

const AWStageTokens::Panel* AWStageTokens::PanelOf(PanelType type) {
    const auto it = std::find_if(std::begin(kPanels), std::end(kPanels),
                                 [type](const Panel& p) { return p.type == type; });
    return it == std::end(kPanels) ? nullptr : &*it;
}

// Settles the cakes first, then prefixes that fill both characters, then the argument. An ice cage
// with defence 2 gives "i2"; a jewel tree gives just "jA", without its defence.
std::string AWStageTokens::DumpToken(PanelType type, int defence, int value) {
    const Panel* panel = PanelOf(type);
    if (!panel) return "??";
    std::string token = panel->prefix;
    // Relies on the four cake quarters standing next to each other in the enum, from Cake_A to
    // Cake_D.
    const bool cake = type >= PanelType::Cake_A && type <= PanelType::Cake_D;
    // Must come before the two-character return below, which would cut "kA3" down to "kA". A
    // defence under 1 is written as 1 because ParseLayer refuses a layer number of 0.
    if (cake) return token + Digit(defence < 1 ? 1 : defence);
    // Only one-letter prefixes get past this line, so the switch adds exactly one character to
    // them.
    if (token.size() >= 2) return token.substr(0, 2);
    switch (panel->arg) {
        case Arg::Layers:
            return token + Digit(defence);
        case Arg::Color:
            return token + ColorLetter(static_cast<ColorType>(defence));
        case Arg::Pair:
            return token + Digit(value);
        case Arg::None:
            break;
    }
    return token;
}

// Tries whole tokens by exact match, then prefixes with an argument. "s3" matches no whole token,
// then meets the prefix "s" and gives IceCream_Block with defence 3. An entry whose argument does
// not fit passes the token on to the entries after it, so nullopt means that none could read it.
std::optional<AWStageTokens::Layer> AWStageTokens::ParseLayer(std::string_view token) {
    for (const Panel& panel : kPanels)
        if (panel.arg == Arg::None && token == panel.prefix) return Layer{panel.type, 1, 0};
    for (const Panel& panel : kPanels) {
        const std::string_view prefix = panel.prefix;
        if (panel.arg == Arg::None || !token.starts_with(prefix)) continue;
        const std::string_view rest = token.substr(prefix.size());
        switch (panel.arg) {
            case Arg::Layers:
                if (rest.empty()) return Layer{panel.type, 1, 0};
                // Zero is refused, so "i0" is no layer, while "i" and "i1" both mean one. More
                // than one digit is accepted: "i12" gives a defence of 12.
                if (const auto n = Number(rest); n && *n > 0) return Layer{panel.type, *n, 0};
                break;
            case Arg::Color:
                // Exactly one letter has to follow: "qR" stores 1 as the defence, while "q", "qRR"
                // and "q-" are refused.
                if (rest.size() == 1)
                    if (const auto color = ColorOfLetter(rest[0]); color && *color != ColorType::None)
                        return Layer{panel.type, static_cast<int>(*color), 0};
                break;
            case Arg::Pair:
                // A pair number may be 0, unlike a layer number, but it may not be left out, since
                // Number refuses empty text.
                if (const auto n = Number(rest)) return Layer{panel.type, 1, *n};
                break;
            case Arg::None:
                break;
        }
    }
    return std::nullopt;
}

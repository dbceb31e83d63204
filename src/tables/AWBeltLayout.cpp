/*
 * Turns the JSON text of belt pieces into settings and judges from them whether the belts of a
 * stage hang together. ReadBelts collects the readable pieces by cell, and AWBeltFaults then
 * checks each piece against its neighbours and its warp partners. AWBeltProblems keeps just the
 * texts of those faults. AWBeltCellsLaid joins neighbouring pieces into belts and drops a belt
 * whole once one of its cells has a fault that does not play. Nothing is kept between calls: each
 * one reads the stage afresh.
 */
#include "tables/AWBeltLayout.h"

#include <rapidjson/document.h>

#include <map>
#include <set>

#include "eng/base/Json.h"
#include "tables/AWCommon.h"
#include "tables/AWTableStage.h"

namespace {

// Cells per row and per column. A cell index splits into column index % 9 and row index / 9, so
// this must agree with AWTableStage::kCells.
constexpr int kSide = 9;

// A word other than the first three, misspelt ones included, reads as Bottom.
int SideOf(const std::string& word) {
    if (word == "Left") return AWBeltSetting::Left;
    if (word == "Top") return AWBeltSetting::Top;
    if (word == "Right") return AWBeltSetting::Right;
    return AWBeltSetting::Bottom;
}

// Works because the Side numbers run round the square: Left 0 gives 2, Right, and Bottom 3 gives 5
// % 4 = 1, Top.
int Opposite(int side) { return (side + 2) % 4; }

// Index 13 is column 13 % 9 = 4 and row 13 / 9 = 1, so it reads "cell (4, 1)".
std::string CellName(int index) {
    return "cell (" + std::to_string(index % kSide) + ", " + std::to_string(index / kSide) + ")";
}

// The names stand in the order of the Side numbers; the mask keeps the index within the four
// entries.
const char* SideName(int side) {
    static const char* const kNames[] = {"left", "top", "right", "bottom"};
    return kNames[side & 3];
}

}  // namespace

bool AWParseBeltSetting(const std::string& text, AWBeltSetting& out, std::string* why) {
    if (text.empty()) return true;
    rapidjson::Document doc;
    std::string reason;
    if (!eng::json::parse(text, doc, reason) || !doc.IsObject()) {
        // The parser leaves no reason when the text is valid JSON of another kind, such as an
        // array, so that case gets its own words.
        if (why) *why = reason.empty() ? "not a JSON object" : reason;
        return false;
    }
    const rapidjson::Value& root = doc;  // const iterators compare without ambiguity
    // Leaves into alone when the key is absent or not a string, so the matching field of out keeps
    // the value the caller gave it.
    auto word = [&root](const char* key, std::string& into) {
        const auto it = root.FindMember(key);
        if (it == root.MemberEnd() || !it->value.IsString()) return false;
        into = it->value.GetString();
        return true;
    };
    std::string value;
    // A Type that is present but neither Start nor Mid counts as End, which is also the default of
    // the setting.
    if (word("Type", value))
        out.type = value == "Start" ? AWBeltSetting::Start
                   : value == "Mid" ? AWBeltSetting::Mid
                                    : AWBeltSetting::End;
    if (word("Dir_In", value)) out.dirIn = SideOf(value);
    if (word("Dir_Out", value)) out.dirOut = SideOf(value);
    // Keys must match to the letter as spelt here; a missing or non-integer value leaves warpIndex
    // as it was.
    const auto warp = root.FindMember("WaropIndex");
    if (warp != root.MemberEnd() && warp->value.IsInt()) out.warpIndex = warp->value.GetInt();
    return true;
}

void AWBeltSideStep(int side, int& dc, int& dr) {
    dc = side == AWBeltSetting::Left ? -1 : side == AWBeltSetting::Right ? 1 : 0;
    dr = side == AWBeltSetting::Top ? -1 : side == AWBeltSetting::Bottom ? 1 : 0;
}

namespace {

// The belt settings of the stage, by cell; faults of a cell's text or of a second piece go to out.
std::map<int, AWBeltSetting> ReadBelts(const AWTableStage& stage, std::vector<AWBeltFault>& out) {
    // A piece that does not read gets no entry, so its neighbours find no belt there and report
    // faults of their own. Of two readable pieces on a cell the first one stays.
    std::map<int, AWBeltSetting> belts;
    for (int index = 0; index < AWTableStage::kCells; ++index)
        for (const PanelData* panel : stage.panels[index]) {
            if (panel->type != static_cast<int32_t>(PanelType::ConveyerBelt)) continue;
            AWBeltSetting setting;
            std::string why;
            if (!AWParseBeltSetting(panel->addData, setting, &why))
                out.push_back({index, CellName(index) + ": the belt's settings do not read: " + why});
            else if (belts.contains(index))
                out.push_back({index, CellName(index) + ": holds two belt pieces"});
            else
                belts[index] = setting;
        }
    return belts;
}

// The neighbour of index on side, or -1 off the board.
int Beside(int index, int side) {
    // Steps in columns and rows, not in the index: right of cell 8, which is (8, 0), index + 1
    // would give cell 9, the start of the next row, where this gives column 9 and so -1.
    int dc = 0, dr = 0;
    AWBeltSideStep(side, dc, dr);
    const int x = index % kSide + dc, y = index / kSide + dr;
    return x < 0 || x >= kSide || y < 0 || y >= kSide ? -1 : x + y * kSide;
}

}  // namespace

std::vector<AWBeltFault> AWBeltFaults(const AWTableStage& stage) {
    std::vector<AWBeltFault> out;
    const std::map<int, AWBeltSetting> belts = ReadBelts(stage, out);
    // The warp numbers are gathered before any piece is judged, since the partner of a start or an
    // end may lie at a later cell.
    std::set<int> starts, ends;
    for (const auto& [index, belt] : belts) {
        if (belt.type == AWBeltSetting::Start) starts.insert(belt.warpIndex);
        if (belt.type == AWBeltSetting::End) ends.insert(belt.warpIndex);
    }
    // Each open side must meet a belt piece whose opposite side faces back.
    auto check = [&](int index, int side, bool outward) {
        const std::string what = std::string(outward ? "out" : "in") + " side (" + SideName(side) + ")";
        const int beside = Beside(index, side);
        if (beside < 0) {
            out.push_back({index, CellName(index) + ": the belt's " + what + " leads off the board"});
            return;
        }
        const auto next = belts.find(beside);
        // Going out on Right (2) from cell 10, the piece on cell 11 must come in on Left (0). A
        // start cannot be entered from a neighbour and an end cannot be left towards one, so those
        // types never count as facing.
        const bool faces =
            next != belts.end() &&
            (outward ? next->second.type != AWBeltSetting::Start && next->second.dirIn == Opposite(side)
                     : next->second.type != AWBeltSetting::End && next->second.dirOut == Opposite(side));
        if (!faces)
            out.push_back(
                {index, CellName(index) + ": the belt's " + what + " meets no belt piece facing it"});
    };
    for (const auto& [index, belt] : belts) {
        // Holds for each type. A piece with an empty text keeps Bottom for both sides and is
        // caught here.
        if (belt.dirIn == belt.dirOut)
            out.push_back({index, CellName(index) + ": the belt comes in and goes out on one side"});
        // An end has no next cell and a start no previous one: these sides are joined by warp
        // number instead, which is tested below.
        if (belt.type != AWBeltSetting::End) check(index, belt.dirOut, true);
        if (belt.type != AWBeltSetting::Start) check(index, belt.dirIn, false);
        const std::string warp = std::to_string(belt.warpIndex);
        // The closing true sets plays, so a missing partner is reported but does not get the belt
        // refused in AWBeltCellsLaid.
        if (belt.type == AWBeltSetting::End && !starts.contains(belt.warpIndex))
            out.push_back({index, CellName(index) + ": belt end " + warp + " has no start", true});
        if (belt.type == AWBeltSetting::Start && !ends.contains(belt.warpIndex))
            out.push_back({index, CellName(index) + ": belt start " + warp + " has no end", true});
    }
    return out;
}

std::vector<std::string> AWBeltProblems(const AWTableStage& stage) {
    std::vector<std::string> out;
    // The faults are a temporary list of this call, so their texts can be moved out instead of
    // copied.
    for (AWBeltFault& fault : AWBeltFaults(stage))
        out.push_back(std::move(fault.text));
    return out;
}

std::vector<bool> AWBeltCellsLaid(const AWTableStage& stage) {
    // Filled but not read: AWBeltFaults below reads the stage again and reports the same faults
    // together with its own.
    std::vector<AWBeltFault> faults;
    const std::map<int, AWBeltSetting> belts = ReadBelts(stage, faults);
    // Marks each cell with a belt piece, also one whose text does not read and which is therefore
    // missing from belts.
    std::vector<bool> laid(AWTableStage::kCells, false);
    for (int index = 0; index < AWTableStage::kCells; ++index)
        for (const PanelData* panel : stage.panels[index])
            if (panel->type == static_cast<int32_t>(PanelType::ConveyerBelt))
                laid[static_cast<size_t>(index)] = true;
    // Belts: the cells joined through the in and out sides of their pieces.
    std::vector<int> group(AWTableStage::kCells);
    // Each cell starts as its own group; a cell that is its own parent is the root that stands for
    // its group.
    for (int i = 0; i < AWTableStage::kCells; ++i)
        group[static_cast<size_t>(i)] = i;
    auto root = [&group](int i) {
        // Every step also hangs the cell on its grandparent, which keeps later walks short without
        // changing the root.
        while (group[static_cast<size_t>(i)] != i)
            i = group[static_cast<size_t>(i)] = group[static_cast<size_t>(group[static_cast<size_t>(i)])];
        return i;
    };
    for (const auto& [index, belt] : belts)
        for (int side : {belt.dirIn, belt.dirOut}) {
            const int beside = Beside(index, side);
            // Tests laid, not belts, so an unreadable piece still joins the belt that leads to it
            // and takes that belt down with it. The neighbour need not face back. Roots are linked
            // rather than the cells themselves, or an earlier join of the cell would be lost.
            if (beside >= 0 && laid[static_cast<size_t>(beside)])
                group[static_cast<size_t>(root(index))] = root(beside);
        }
    // Roots are taken only now that all joins are done; one taken earlier could have stopped being
    // a root. With cells 10, 11 and 12 joined, a fault on 12 refuses the root that all three
    // share.
    std::set<int> refused;
    for (const AWBeltFault& fault : AWBeltFaults(stage))
        if (!fault.plays) refused.insert(root(fault.cell));
    for (int index = 0; index < AWTableStage::kCells; ++index)
        if (laid[static_cast<size_t>(index)] && refused.contains(root(index)))
            laid[static_cast<size_t>(index)] = false;
    return laid;
}

/*
 * Judges the goals of one board and returns a reason for those it finds can't be met. GoalChecker
 * takes the goals in list order. It first asks whether the goal is well formed (known kind, known
 * family, a family its kind reports under, a family the board switches on), then passes it to one
 * test chosen by kind or family: specials by what matches can make, title goals by stock, foods by
 * exit and supply, the rest by the board's starting count. ReportFamily is the shared base of
 * these steps, and the stage, its reach and its layout stay unchanged throughout.
 */
#include "goal_check.h"

#include <algorithm>

#include "tables/AWStageCounts.h"

namespace pack {

namespace {

std::string KindName(MissionKind kind) {
    // Falls back to the number when the kind has no name, because Check builds its message text
    // before it knows that the kind is valid.
    const char* name = VocabName(MissionKindNames(), kind);
    return name ? name : std::to_string(static_cast<int>(kind));
}

std::string TypeName(MissionType type) {
    const char* name = VocabName(MissionTypeNames(), type);
    return name ? name : std::to_string(static_cast<int>(type));
}

// How a goal of the kind is written under the family its pieces report under.
std::string Spelled(MissionKind kind, int32_t count) {
    // OrderN is left out of the text, so a line kind is written with OrderS in front while a kind
    // that falls back to OrderN is written with its own name and count alone.
    const MissionType family = ReportFamily(kind);
    return "goal " + (family == MissionType::OrderN ? "" : TypeName(family) + " ") + KindName(kind) + " " +
           std::to_string(count);
}

// Rests on enum order: a kind inserted between Line and Rainbow_Rainbow counts as special and
// skips the board count tests in Check.
bool IsSpecial(MissionKind kind) { return kind >= MissionKind::Line && kind <= MissionKind::Rainbow_Rainbow; }

// The special pieces a special or combination goal needs made; the second is
// None for a plain special or a combination of two of a kind.
std::pair<MissionKind, MissionKind> SpecialParts(MissionKind kind) {
    using K = MissionKind;
    switch (kind) {
        case K::Line_Line:
            return {K::Line, K::OrderN};
        case K::Cross_Line:
            return {K::Cross, K::Line};
        case K::Cross_Cros:
            return {K::Cross, K::OrderN};
        case K::Bomb_Line:
            return {K::Bomb, K::Line};
        case K::Bomb_Cross:
            return {K::Bomb, K::Cross};
        case K::Bomb_Bomb:
            return {K::Bomb, K::OrderN};
        case K::Rainbow_Line:
            return {K::Rainbow, K::Line};
        case K::Rainbow_Cross:
            return {K::Rainbow, K::Cross};
        case K::Rainbow_Bomb:
            return {K::Rainbow, K::Bomb};
        case K::Rainbow_Rainbow:
            return {K::Rainbow, K::OrderN};
        default:
            // A kind without a case is its own single part, which is how a plain special such as
            // Bomb passes through unchanged.
            return {kind, K::OrderN};
    }
}

// A special piece comes when a match can make it (a run of four for a line, of
// five for a rainbow, an L or T for a bomb or a cross) or the board brings one.
std::string SpecialMissing(MissionKind special, const StageReach& reach) {
    // The answer is the reason, so an empty string means nothing stands in the way. With a longest
    // run of 4 and no pieces brought by the board, Line passes and Rainbow fails.
    switch (special) {
        case MissionKind::Line:
            if (reach.LongestRun() >= 4 || reach.Reaches(BlockType::Line_X) ||
                reach.Reaches(BlockType::Line_Y))
                return {};
            return "no four cells in a line make a line piece";
        case MissionKind::Rainbow:
            if (reach.LongestRun() >= 5 || reach.Reaches(BlockType::Rainbow)) return {};
            return "no five cells in a line make a rainbow";
        case MissionKind::Bomb:
            if (reach.HasCorner() || reach.Reaches(BlockType::Bomb)) return {};
            return "no L of cells makes a bomb";
        case MissionKind::Cross:
            if (reach.HasCorner() || reach.Reaches(BlockType::Line_C)) return {};
            return "no T of cells makes a cross piece";
        default:
            return {};
    }
}

// What can make more of a board-counted kind during play (mystery boxes, trees, spawn rules).
bool MadeInPlay(MissionKind kind, const StageReach& reach) {
    // False means the goal has to be covered by what the board holds at the start, so a new kind
    // that can grow in play needs a case here or CheckTitleCount refuses larger goals.
    switch (kind) {
        case MissionKind::Donut:
            return reach.Spawns(BlockType::Donut) || reach.LeftBehind(BlockType::Donut);
        case MissionKind::Spiral:
            return reach.Spawns(BlockType::Spiral) || reach.LeftBehind(BlockType::Spiral);
        case MissionKind::Bread:
            return reach.MakesLayer(PanelType::Bread_Block);
        case MissionKind::LollyCage:
            return reach.MakesLayer(PanelType::Lolly_Cage);
        case MissionKind::IceCage:
            return reach.MakesLayer(PanelType::Ice_Cage);
        default:
            return false;
    }
}

// Colours are exempt from the stock comparison in CheckTitleCount; the range depends on the enum
// keeping Red to Orange together.
bool IsColor(MissionKind kind) { return kind >= MissionKind::Red && kind <= MissionKind::Orange; }

// Holds the analysis of one board, built once and shared by the goal tests. Run sets m_Index
// before it calls Check, so Fail can file a reason under the right goal without being handed the
// index.
class GoalChecker {
public:
    GoalChecker(const AWTableStage& stage, const WeightRows& weights, bool source)
        : m_Stage(stage), m_Reach(stage, weights), m_Layout(stage), m_Source(source) {}

    std::vector<GoalProblem> Run() {
        for (std::size_t i = 0; i < m_Stage.missionInfo.size(); ++i) {
            m_Index = i;
            Check(*m_Stage.missionInfo[i]);
        }
        // Moves the list out of the checker, so Run is meant for a single call per object.
        return std::move(m_Problems);
    }

private:
    void Fail(const std::string& why) { m_Problems.push_back({m_Index, why}); }

    void Check(const MissionInfo& goal) {
        const auto type = static_cast<MissionType>(goal.type);
        const auto kind = static_cast<MissionKind>(goal.kind);
        const std::string name =
            "the goal " + (type == MissionType::OrderN ? "" : TypeName(type) + " ") + KindName(kind);
        // OrderN doubles as the empty kind, so it's refused as a target although it has a name.
        // This has to come before ReportFamily, which maps unknown kinds to OrderN too.
        if (!VocabName(MissionKindNames(), kind) || kind == MissionKind::OrderN) {
            Fail(name + " names no target");
            return;
        }
        if (!VocabName(MissionTypeNames(), type)) {
            Fail(name + " has no known family");
            return;
        }
        // Pieces report specials only as OrderS, a rock only as OrderN, and so on.
        const MissionType family = ReportFamily(kind);
        // A Rock goal for Bread passes, because Bread reports under OrderN and Rock is a title
        // family. A Rock goal for Line fails, because Line reports under OrderS.
        if (type != family && !(IsTitleFamily(type) && family == MissionType::OrderN)) {
            Fail(name + " can never count: " + KindName(kind) +
                 (IsSpecial(kind) ? " is made, and reports" : " reports") + " under " + TypeName(family) +
                 "; write " + Spelled(kind, goal.count));
            return;
        }
        // The switch is looked up by the reporting family, not the written one, so a title goal
        // depends on the OrderN switch. A null pointer is taken as a family without a switch.
        if (const bool* on = stagecounts::FamilySwitch(m_Stage, family); on && !*on) {
            Fail(name + " can never count: the board does not switch " + TypeName(family) + " goals on");
            return;
        }
        if (IsSpecial(kind)) {
            const auto [first, second] = SpecialParts(kind);
            // Both parts must be possible. For Rainbow_Line with a longest run of 4 and no pieces
            // from the board, Rainbow fails first and its reason is the one reported.
            for (MissionKind part : {first, second}) {
                if (part == MissionKind::OrderN) continue;
                if (const std::string missing = SpecialMissing(part, m_Reach); !missing.empty()) {
                    Fail(name + " can never be met: " + missing);
                    return;
                }
            }
            return;
        }
        if (IsTitleFamily(type)) {
            CheckTitleCount(goal, kind, name);
            return;
        }
        if (type == MissionType::Food) {
            CheckFood(goal, kind);
            return;
        }
        CheckBoardCount(goal, name);
    }

    // A title family counts from the goal's number what the board starts with.
    void CheckTitleCount(const MissionInfo& goal, MissionKind kind, const std::string& name) {
        if (goal.count <= 0) {
            Fail(name + " needs a count above 0");
            return;
        }
        if (IsColor(kind)) return;
        // A negative count is treated as none held. A goal of 12 with 9 on the board fails unless
        // MadeInPlay finds a source; with 12 on the board it passes.
        const int held = std::max(stagecounts::ContentCount(m_Stage, kind), 0);
        if (goal.count > held && !MadeInPlay(kind, m_Reach))
            Fail(name + " asks for " + std::to_string(goal.count) + ", and the board holds " +
                 std::to_string(held) + " with nothing that makes more");
    }

    // Foods must come while a food goal still waits for them, and leave at a food exit.
    void CheckFood(const MissionInfo& goal, MissionKind kind) {
        // The range also guards the enum arithmetic further down, which would give a block that
        // isn't a food for a kind outside it.
        if (kind < MissionKind::StrawberryCake || kind > MissionKind::Hamburger) {
            Fail("a Food goal counts a food: StrawberryCake to Hamburger");
            return;
        }
        bool exit = false;
        for (int cell = 0; cell < AWTableStage::kCells; ++cell)
            exit = exit || m_Layout.Has(cell, PanelType::FoodArrive);
        // Doesn't return, so a goal without an exit can also get a second problem about its
        // supply.
        if (!exit) Fail("a food goal needs a food exit (vv) for its food to leave by");
        // Maps by offset: the kind two places after StrawberryCake becomes the block two places
        // after Misson_Food1. Both enums must list the foods in the same order.
        const auto food =
            static_cast<BlockType>(static_cast<int>(BlockType::Misson_Food1) + static_cast<int>(kind) -
                                   static_cast<int>(MissionKind::StrawberryCake));
        // Enough foods on the board at the start satisfy the goal without a spawner; otherwise
        // something must bring this very food.
        if (goal.count <= stagecounts::Items(m_Stage, food) || m_Reach.Spawns(food)) return;
        // Selects the wording only; the goal has already failed by this point.
        const bool rule = m_Stage.food_MaxExist > 0 && m_Stage.food_SpawnCnt > 0;
        Fail("the food goal " + KindName(kind) + " can never be met: " +
             (!rule ? "food max and count must be above 0" : "no food line or food creator brings food"));
    }

    // Goals that count the board's content start from it; one that starts at 0 is met before play.
    void CheckBoardCount(const MissionInfo& goal, const std::string& name) {
        const int start = stagecounts::GoalCount(m_Stage, goal);
        // The goal's own number only picks the message here. For a source board that starts with
        // 9, a goal of 12 gets the second branch and is told to write 9.
        if (start <= 0) {
            Fail(name + (goal.count > 0 ? " counts what the board starts with, and it has none"
                                        : " needs a count above 0"));
        } else if (m_Source && start != goal.count) {
            Fail(name + " counts " + std::to_string(start) + " on the board; write that count");
        }
        // Tested apart from the count above, so one bear goal can collect two problems.
        if (goal.type == static_cast<int32_t>(MissionType::Bear) &&
            goal.count > stagecounts::Items(m_Stage, BlockType::JellyBear) &&
            !m_Reach.Spawns(BlockType::JellyBear))
            Fail(name + " needs more bears than the board starts with, and it has no bear start (^^)");
    }

    // A reference, so the stage must outlive the checker; GoalProblems creates and runs it within
    // one expression.
    const AWTableStage& m_Stage;
    StageReach m_Reach;
    BoardLayout m_Layout;
    bool m_Source;
    std::size_t m_Index = 0;
    std::vector<GoalProblem> m_Problems;
};

}  // namespace

MissionType ReportFamily(MissionKind kind) {
    using K = MissionKind;
    // The two ranges are tested before the switch, so a case for a kind inside them would have no
    // effect. OrderN as the default covers ordinary targets and unknown kinds alike, and callers
    // must check validity themselves.
    if (kind >= K::Line && kind <= K::TimeBomb) return MissionType::OrderS;
    if (kind >= K::StrawberryCake && kind <= K::Hamburger) return MissionType::Food;
    switch (kind) {
        case K::Wafer:
            return MissionType::Wafer;
        case K::Bear:
            return MissionType::Bear;
        case K::IceCream:
            return MissionType::IceCream;
        case K::Jam:
            return MissionType::Jam;
        case K::Hidden:
            return MissionType::Hidden;
        case K::Cake:
            return MissionType::Cake;
        default:
            return MissionType::OrderN;
    }
}

// Another range over enum order: a family added between Rock and Ice becomes a title family and is
// accepted for kinds that report under OrderN.
bool IsTitleFamily(MissionType type) { return type >= MissionType::Rock && type <= MissionType::Ice; }

std::vector<GoalProblem> GoalProblems(const AWTableStage& stage, const WeightRows& weights, bool source) {
    return GoalChecker(stage, weights, source).Run();
}

}  // namespace pack

/*
 * Converts between a GameData and the bytes of its save file: a version word, a header whose
 * length depends on the version, then for each of six groups a stage count and that many 32-byte
 * records. Check or Salvage first turns bytes into a Shape, and the readers trust that Shape
 * without testing lengths again. Write builds the current version from the game definition's
 * counts. The bounds functions share one walk over the limited values, either to report the first
 * bad one or to clamp them all.
 */
#include "tables/SaveLayout.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "app/AWGameDefine.h"
#include "tables/GameData.h"
#include "tables/StageBounds.h"

namespace savelayout {

namespace {

constexpr std::size_t kWord = 4;
constexpr std::size_t kRecord = sizeof(SSD);
constexpr int kRecordWords = static_cast<int>(kRecord / kWord);
// Words::add does not test this limit, so a header word added to the list needs it raised: 38
// words in the oldest layout, 66 more from 102 and 5 more from 103 make 109.
constexpr int kMostHeaderWords = 109;

// The header words after the version, in file order, as pointers into one
// record: reading and writing walk the same list, so they cannot disagree.
class Words {
public:
    // The order of these calls is the file format. The list holds pointers into d, so it must not
    // outlive d. Words a version lacks are not listed, and reading such a file leaves those fields
    // as they were.
    Words(GameData& d, int32_t version) {
        if (version >= 103) {
            add(&d.m_nAutoSignIn, 1);
            add(&d.m_nConsentAge, 1);
            add(&d.m_nConsentGiven, 1);
            add(&d.m_nShareTime, 1);
            add(&d.m_nDailyTime, 1);
        }
        if (version >= 102) {
            add(d.m_nLeaderboard, 6);
            add(d.m_nAchieveDone, 60);
        }
        // The first group's progress stands apart from the other five, which follow near the end
        // of the header.
        add(&d.m_nSavedProgress[0], 1);
        // The second spare word comes before the first-run flag here.
        add(&d.m_nGold, 1);
        add(&d.m_nTotalStar, 1);
        add(&d.m_nSpare1, 1);
        add(&d.m_nSpare2, 1);
        add(&d.m_nFirstRun, 1);
        add(&d.m_nAllClearTaken, 1);
        add(d.m_nItemStock, 6);
        add(&d.m_nSpare3, 1);
        add(&d.m_nRated, 1);
        for (int32_t* spare : {&d.m_nSpare4, &d.m_nSpare5, &d.m_nSpare6, &d.m_nSpare7, &d.m_nSpare8,
                               &d.m_nSpare9, &d.m_nSpare10})
            add(spare, 1);
        add(d.m_nAchieveNext, 4);
        add(&d.m_nBestScore, 1);
        add(&d.m_nBgmOn, 1);
        add(&d.m_nSoundOn, 1);
        add(&d.m_nPushOn, 1);
        add(&d.m_nSpare11, 1);
        add(&d.m_nSavedProgress[1], 5);
        add(&d.m_nSpare12, 1);
        add(&d.m_nSpare13, 1);
    }

    int size() const { return m_count; }
    int32_t* operator[](int i) const { return m_words[i]; }

private:
    void add(int32_t* first, int n) {
        for (int i = 0; i < n; ++i)
            m_words[m_count++] = first + i;
    }

    std::array<int32_t*, kMostHeaderWords> m_words{};
    int m_count = 0;
};

// A version newer than this code is read by the newest layout known here.
int32_t layoutOf(int32_t version) { return std::min(version, kVersion); }

// Assembles the word low byte first on every machine: the hex bytes 67 00 00 00 give 103. Unsigned
// bytes keep a value above 7f from spreading its sign. The caller makes sure that four bytes are
// there.
int32_t getWord(std::string_view bytes, std::size_t offset) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + offset;
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// Stores value at p, low byte first, and returns where the next word goes.
char* putWord(char* p, int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    p[0] = static_cast<char>(u & 0xff);
    p[1] = static_cast<char>((u >> 8) & 0xff);
    p[2] = static_cast<char>((u >> 16) & 0xff);
    p[3] = static_cast<char>(u >> 24);
    return p + kWord;
}

int32_t maxCount(int group) { return group == 0 ? kMaxMainCount : kMaxSideCount; }

// Word i lies at byte 4 * (1 + i), since the version word comes first. The bytes must already be
// known to hold the whole header.
void readHeader(std::string_view bytes, int32_t version, GameData& d) {
    const Words words(d, layoutOf(version));
    for (int i = 0; i < words.size(); ++i)
        *words[i] = getWord(bytes, kWord * (1 + i));
}

}  // namespace

// Stages in a group count from one above its base, so a base of 100 would make 101 the first
// stage.
int32_t FirstStage(int group) { return AWGameDefine::kStageBase[group] + 1; }

std::size_t HeaderSize(int32_t version) {
    // Worked out once by counting the word list, so the sizes follow any change to it. The probe
    // only lends addresses; its values are not read. A list of 109 words gives 4 * 110 = 440
    // bytes.
    static const std::array<std::size_t, kVersion - kOldestVersion + 1> sizes = [] {
        GameData probe;
        std::array<std::size_t, kVersion - kOldestVersion + 1> found{};
        for (int32_t v = kOldestVersion; v <= kVersion; ++v)
            found[v - kOldestVersion] = kWord * (1 + Words(probe, v).size());
        return found;
    }();
    // Clamped at both ends, so even a nonsense version gives a valid index; Salvage asks for the
    // size before it tests the version.
    return sizes[std::max(layoutOf(version), kOldestVersion) - kOldestVersion];
}

std::size_t FileSize(const std::array<int32_t, 6>& counts) {
    std::size_t size = HeaderSize(kVersion);
    // A group without stages still costs its count word; one with 10 stages costs 4 + 320 = 324
    // bytes.
    for (int32_t n : counts)
        size += kWord + kRecord * static_cast<std::size_t>(n);
    return size;
}

// Walks the file from front to back and tests each length before moving past it, so offset never
// exceeds the size and the unsigned subtractions cannot wrap. On failure shape is untouched and
// why names the first problem.
bool Check(std::string_view bytes, Shape& shape, std::string& why) {
    if (bytes.size() < kWord) {
        why = "shorter than its version word (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    const int32_t version = getWord(bytes, 0);
    if (version < kOldestVersion) {
        why = "version " + std::to_string(version) + " is not a save-file version";
        return false;
    }
    std::size_t offset = HeaderSize(version);
    if (bytes.size() < offset) {
        why = "ends inside the header of version " + std::to_string(version);
        return false;
    }
    Shape found{version, {}};
    for (int group = 0; group < GameData::kGroups; ++group) {
        if (bytes.size() - offset < kWord) {
            why = "ends before the stage count of group " + std::to_string(group);
            return false;
        }
        const int32_t n = getWord(bytes, offset);
        offset += kWord;
        // A negative count must be refused before the casts below, which would make it huge.
        if (n < 0 || n > maxCount(group)) {
            why = "group " + std::to_string(group) + " claims " + std::to_string(n) + " stages (0 to " +
                  std::to_string(maxCount(group)) + ")";
            return false;
        }
        // Counts the whole records that fit: 100 bytes left hold 3, so a claim of 4 fails.
        if ((bytes.size() - offset) / kRecord < static_cast<std::size_t>(n)) {
            why = "ends inside the stage records of group " + std::to_string(group);
            return false;
        }
        offset += kRecord * static_cast<std::size_t>(n);
        found.counts[group] = n;
    }
    // A newer version may carry more data after the records; for known versions the records must
    // end the file exactly.
    if (version <= kVersion && offset != bytes.size()) {
        why = std::to_string(bytes.size() - offset) + " bytes after the last stage record";
        return false;
    }
    shape = found;
    return true;
}

// Needs only a known version and a whole header; a file that ends there still succeeds, with every
// count at zero. Trailing bytes are not looked at.
bool Salvage(std::string_view bytes, Shape& shape) {
    if (bytes.size() < kWord) return false;
    const int32_t version = getWord(bytes, 0);
    std::size_t offset = HeaderSize(version);
    if (version < kOldestVersion || bytes.size() < offset) return false;
    Shape found{version, {}};
    for (int group = 0; group < GameData::kGroups && bytes.size() - offset >= kWord; ++group) {
        const int32_t n = getWord(bytes, offset);
        offset += kWord;
        if (n < 0 || n > maxCount(group)) break;
        const std::size_t whole =
            std::min<std::size_t>(static_cast<std::size_t>(n), (bytes.size() - offset) / kRecord);
        found.counts[group] = static_cast<int32_t>(whole);
        // After a cut or a bad count the start of the next group is unknown, so the later groups
        // stay at zero. With 10 stages claimed and 100 bytes left, 3 records are kept.
        if (whole < static_cast<std::size_t>(n)) break;
        offset += kRecord * whole;
    }
    shape = found;
    return true;
}

namespace {

// Calls visit(name, value, range) for each bounded value of d, in file order; name() makes
// the value's name, only wanted for one outside its range.
template <class Visit>
void forEachBound(GameData& d, Visit&& visit) {
    using stagebounds::Range;
    constexpr Range kNotNegative{0, std::numeric_limits<int32_t>::max()};
    visit([] { return std::string("gold"); }, d.m_nGold, kNotNegative);
    visit([] { return std::string("the star total"); }, d.m_nTotalStar, kNotNegative);
    for (int i = 0; i < 6; ++i)
        visit([i] { return "booster stock " + std::to_string(i); }, d.m_nItemStock[i], kNotNegative);
    const int* counts = AWGameDefine::Instance()->m_nStageCount;
    for (int group = 0; group < GameData::kGroups; ++group) {
        const int32_t first = FirstStage(group);
        // The inner max keeps the range from turning over when a group has no stages: base 100 and
        // count 0 give 101 to 101, not 101 to 100.
        const Range stages{first, std::max(first, AWGameDefine::kStageBase[group] + counts[group])};
        visit([group] { return "group " + std::to_string(group) + " progress"; }, d.m_nProgress[group],
              stages);
    }
    // The score and the first-clear word are not visited and so have no bounds here.
    for (auto& [stage, record] : d.m_mapSSD) {
        if (!record) continue;
        const int id = stage;
        const auto field = [id](const char* what) {
            return [id, what] { return "stage " + std::to_string(id) + " " + what; };
        };
        visit(field("score stars"), record->m_nScoreStar, stagebounds::kStars);
        visit(field("failure streak"), record->m_nFailCount, kNotNegative);
        visit(field("stars"), record->m_nStar, stagebounds::kStars);
        visit(field("plays"), record->m_nTotalPlayCnt, kNotNegative);
        visit(field("clears"), record->m_nTotalClearCnt, kNotNegative);
        visit(field("failures"), record->m_nTotalFailCnt, kNotNegative);
    }
}

template <class Name>
std::string outside(const Name& name, int32_t value, const stagebounds::Range& range) {
    return name() + " " + std::to_string(value) + " is outside " + range.Text();
}

}  // namespace

// Changes nothing in d; the empty string means that every bounded value fits.
std::string FirstOutOfBounds(GameData& d) {
    std::string first;
    forEachBound(d, [&](const auto& name, int32_t& value, const stagebounds::Range& range) {
        if (first.empty() && !range.Holds(value)) first = outside(name, value, range);
    });
    return first;
}

// The text describes the first value moved and counts the others: gold at -5 with two more bad
// values ends in "now 0 (and 2 more)". It is empty when nothing moved.
std::string ClampToBounds(GameData& d) {
    std::string first;
    int more = 0;
    forEachBound(d, [&](const auto& name, int32_t& value, const stagebounds::Range& range) {
        if (range.Holds(value)) return;
        const int32_t kept = range.Clamp(value);
        if (first.empty())
            first = outside(name, value, range) + ", now " + std::to_string(kept);
        else
            ++more;
        // Stored last, because the message above still needs the old value.
        value = kept;
    });
    if (more > 0) first += " (and " + std::to_string(more) + " more)";
    return first;
}

// Stricter than Check: it also refuses newer versions and values outside their bounds, which are
// not clamped here. An older version is accepted.
bool CheckCopy(std::string_view bytes, Shape& shape, std::string& why) {
    Shape found;
    if (!Check(bytes, found, why)) return false;
    if (found.version > kVersion) {
        why = "version " + std::to_string(found.version) + " is newer than this game's " +
              std::to_string(kVersion);
        return false;
    }
    // The bytes are read into a record of their own, so a refused copy never touches the player's.
    GameData probe;
    Read(bytes, found, probe);
    if (std::string first = FirstOutOfBounds(probe); !first.empty()) {
        why = std::move(first);
        return false;
    }
    shape = found;
    return true;
}

namespace {

// The header, the progress, the counts and the records; over: a record d holds is written
// over in place rather than kept.
void ReadRecords(std::string_view bytes, const Shape& shape, GameData& d, bool over) {
    readHeader(bytes, shape.version, d);
    // The file holds the saved progress only; the working progress starts from it, so this has to
    // follow the header.
    std::copy(std::begin(d.m_nSavedProgress), std::end(d.m_nSavedProgress), std::begin(d.m_nProgress));
    std::size_t offset = HeaderSize(shape.version);
    for (int group = 0; group < GameData::kGroups; ++group) {
        // The count comes from the shape, not from the file again: after Salvage it can be smaller
        // than the word stored there.
        const int32_t n = shape.counts[group];
        d.m_nRecordCount[group] = n;
        offset += kWord;
        for (int32_t i = 0; i < n; ++i, offset += kRecord) {
            auto [it, added] = d.m_mapSSD.try_emplace(FirstStage(group) + i);
            // Without over, a record already held wins over the file's; an entry with a null
            // pointer is still filled. The loop steps offset on either way.
            if (!over && !added && it->second) continue;
            int32_t fields[kRecordWords];
            for (int w = 0; w < kRecordWords; ++w)
                fields[w] = getWord(bytes, offset + kWord * w);
            if (!it->second) it->second = std::make_unique<SSD>();
            std::memcpy(it->second.get(), fields, kRecord);
        }
    }
}

}  // namespace

void Read(std::string_view bytes, const Shape& shape, GameData& d) { ReadRecords(bytes, shape, d, false); }

// Makes the stage records match the file exactly: stages outside the shape are dropped first, the
// others overwritten. A stage that stays keeps its SSD object, so pointers to it remain valid.
void ReadWhole(std::string_view bytes, const Shape& shape, GameData& d) {
    std::erase_if(d.m_mapSSD, [&shape](const auto& entry) {
        for (int group = 0; group < GameData::kGroups; ++group) {
            const int32_t first = FirstStage(group);
            // The end is exclusive: 3 records from stage 101 keep 101, 102 and 103.
            if (entry.first >= first && entry.first < first + shape.counts[group]) return false;
        }
        return true;
    });
    ReadRecords(bytes, shape, d, true);
}

// The file's size follows the game definition, not m_nRecordCount, so records past those counts
// stay in memory but are not written. Stages without a record get a zero one in d as well.
bool Write(GameData& d, bool fresh, std::string& out) {
    const int* counts = AWGameDefine::Instance()->m_nStageCount;
    std::array<int32_t, 6> sized{};
    for (int group = 0; group < GameData::kGroups; ++group) {
        // These are the limits Check applies, so a count it would refuse is never written. All
        // groups are tested before d or out is changed.
        if (counts[group] < 0 || counts[group] > maxCount(group)) return false;
        sized[group] = counts[group];
    }
    // The header stores the saved progress, so the working values must be copied over before the
    // words are written.
    std::copy(std::begin(d.m_nProgress), std::end(d.m_nProgress), std::begin(d.m_nSavedProgress));
    // Sized once and filled in place: the bot saves a few times an attempt.
    out.assign(FileSize(sized), '\0');
    char* p = out.data();
    p = putWord(p, kVersion);
    const Words words(d, kVersion);
    for (int i = 0; i < words.size(); ++i)
        p = putWord(p, *words[i]);
    for (int group = 0; group < GameData::kGroups; ++group) {
        p = putWord(p, sized[group]);
        const int first = FirstStage(group);
        // The records are in stage order: one walk, each missing one made where it belongs.
        auto it = d.m_mapSSD.lower_bound(first);
        for (int32_t i = 0; i < sized[group]; ++i, ++it) {
            // lower_bound may land past a gap: with stages 1 and 3 held, the second round finds 3,
            // inserts 2 before it, and the step forward reaches 3 again.
            if (it == d.m_mapSSD.end() || it->first != first + i)
                it = d.m_mapSSD.emplace_hint(it, first + i, nullptr);
            if (!it->second) it->second = std::make_unique<SSD>();
            int32_t fields[kRecordWords] = {};
            // A fresh file gets zeros for the stage, while the record in memory keeps its values.
            if (!fresh) std::memcpy(fields, it->second.get(), kRecord);
            for (int32_t field : fields)
                p = putWord(p, field);
        }
    }
    return true;
}

}  // namespace savelayout

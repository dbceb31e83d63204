// save FILE: a save file as the game reads it, printed as JSON.
// save --fresh DIR: the file the game writes at its first start.
#include <cstdio>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "PackUtil.h"
#include "Registry.h"
#include "eng/platform/FileUtils.h"
#include "tables/GameData.h"

namespace {

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Writes n 32-bit words, starting at first, under one key. A single word becomes a bare number, so
// an array member of length one would come out without brackets.
void words(Writer& w, const char* key, const int32_t* first, int n) {
    w.Key(key);
    if (n == 1) {
        w.Int(*first);
        return;
    }
    w.StartArray();
    for (int i = 0; i < n; ++i)
        w.Int(first[i]);
    w.EndArray();
}

// Both macros need a w and a d in scope, and the JSON key is the member's own name: WORDS(m_nGold)
// gives "m_nGold".
#define WORDS(member) words(w, #member, &d.member, 1)
// std::size takes the length from the array's declaration, and would not compile for a pointer.
#define ARRAY(member) words(w, #member, d.member, static_cast<int>(std::size(d.member)))

void record(Writer& w, const SSD& s) {
    w.StartObject();
    words(w, "m_nScore", &s.m_nScore, 1);
    words(w, "m_nScoreStar", &s.m_nScoreStar, 1);
    words(w, "m_nFailCount", &s.m_nFailCount, 1);
    words(w, "m_nStar", &s.m_nStar, 1);
    words(w, "m_nFirstClear", &s.m_nFirstClear, 1);
    words(w, "m_nTotalPlayCnt", &s.m_nTotalPlayCnt, 1);
    words(w, "m_nTotalClearCnt", &s.m_nTotalClearCnt, 1);
    words(w, "m_nTotalFailCnt", &s.m_nTotalFailCnt, 1);
    w.EndObject();
}

// Fills one buffer from top to bottom, so the keys come out in the order of the calls below.
// fileVersion is what ReadImage reported, kept apart from the m_nVersion member.
std::string toJson(GameData& d, int32_t fileVersion) {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.SetIndent(' ', 2);
    // Keeps an array on one line while objects stay indented.
    w.SetFormatOptions(rapidjson::kFormatSingleLineArray);
    w.StartObject();
    w.Key("fileVersion");
    w.Int(fileVersion);
    w.Key("m_strFileName");
    w.String(d.m_strFileName.c_str());
    w.Key("m_vecItem");
    w.StartArray();
    for (int item : d.m_vecItem)
        w.Int(item);
    w.EndArray();
    WORDS(m_nGold);
    WORDS(m_nTotalStar);
    WORDS(m_nSpare1);
    WORDS(m_nFirstRun);
    WORDS(m_nSpare2);
    ARRAY(m_nItemStock);
    WORDS(m_nSpare3);
    WORDS(m_nRated);
    WORDS(m_nSpare4);
    WORDS(m_nSpare5);
    WORDS(m_nSpare6);
    WORDS(m_nSpare7);
    WORDS(m_nSpare8);
    WORDS(m_nSpare9);
    WORDS(m_nSpare10);
    ARRAY(m_nAchieveNext);
    WORDS(m_nBestScore);
    WORDS(m_nBgmOn);
    WORDS(m_nSoundOn);
    WORDS(m_nPushOn);
    WORDS(m_nSpare11);
    ARRAY(m_nSavedProgress);
    ARRAY(m_nProgress);
    ARRAY(m_nRecordCount);
    ARRAY(m_nLeaderboard);
    ARRAY(m_nAchieveDone);
    WORDS(m_nAutoSignIn);
    WORDS(m_nConsentAge);
    WORDS(m_nConsentGiven);
    WORDS(m_nShareTime);
    WORDS(m_nDailyTime);
    WORDS(m_nSpare12);
    WORDS(m_nSpare13);
    WORDS(m_nAllClearTaken);
    WORDS(m_nVersion);
    w.Key("m_mapSSD");
    w.StartObject();
    for (const auto& [id, ssd] : d.m_mapSSD) {
        // A JSON key must be a string, so id 12 is written as "12". The writer puts it in the
        // buffer at once, so the temporary may die after the call.
        w.Key(std::to_string(id).c_str());
        record(w, *ssd);
    }
    w.EndObject();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

#undef WORDS
#undef ARRAY

// Saves a GameData as constructed, with nothing loaded into it. The writable path is set first,
// before the object is built and asked for its file path.
int Fresh(const std::string& dir) {
    std::error_code ec;
    if (!pack::fs::is_directory(dir, ec)) return pack::UsageError("save", "'" + dir + "' is not a folder");
    eng::FileUtils::instance().setWritablePath(dir);
    GameData data;
    if (!data.Save_interior(data.FilePath())) {
        pack::Diagnostics diag;
        diag.error(data.FilePath(), 0, "cannot write the save file");
        return pack::kContentError;
    }
    return pack::kOk;
}

// Two forms share the command: with --fresh no other argument may remain, without it exactly one
// FILE must.
int Save(const pack::Args& input) {
    pack::Args args = input;
    std::optional<std::string> fresh;
    // False only when --fresh is the last argument; its absence leaves fresh empty and is no
    // error.
    if (!pack::TakeOption(args, "--fresh", fresh)) return pack::UsageError("save", "--fresh needs a folder");
    if (fresh)
        return args.empty() ? Fresh(*fresh) : pack::UsageError("save", "--fresh takes one folder only");
    if (args.size() != 1) return pack::UsageError("save", "one FILE is needed");

    pack::Diagnostics diag;
    const auto bytes = pack::ReadFile(args[0]);
    if (!bytes) {
        diag.error(args[0], 0, "cannot read the file");
        return pack::kContentError;
    }
    GameData data;
    int32_t version = 0;
    std::string why;
    if (!data.ReadImage(*bytes, version, why)) {
        diag.error(args[0], 0, "not a save file: " + why);
        return pack::kContentError;
    }
    // The text is built whole before it is printed, so a failed read leaves stdout empty.
    const std::string json = toJson(data, version);
    std::fwrite(json.data(), 1, json.size(), stdout);
    return pack::kOk;
}

}  // namespace

VELLORA_PACK_COMMAND("save", "save FILE | save --fresh DIR", Save);

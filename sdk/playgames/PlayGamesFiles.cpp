/*
 * Turns the kept achievements and scores, and a snapshot's description, into indented JSON text
 * and back again. The two writers each pass a filling lambda to one shared helper, and the two
 * readers share one parse step that insists on an object at the root. Past that step the readers
 * take the members whose types fit and pass over the rest. No state is kept between calls.
 */
#include "sdk/playgames/PlayGamesFiles.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "eng/base/Json.h"

namespace sdk::playgames {

namespace {

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Runs fill against a fresh buffer and returns the text with a newline at its end; fill has to
// close every object it opens, or the text is not complete JSON.
template <class Fill>
std::string Json(const Fill& fill) {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    fill(w);
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

void Key(Writer& w, const std::string& key) {
    w.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
}

bool ParseObject(std::string_view text, rapidjson::Document& doc, std::string& why) {
    if (!eng::json::parse(text, doc, why)) return false;
    if (doc.IsObject()) return true;
    why = "the root value is not an object";
    return false;
}

// Falls back to 0.0 when the time is absent or not a number, so a damaged time does not cost the
// entry itself.
double TimeOf(const rapidjson::Value& entry) {
    if (!entry.IsObject()) return 0.0;
    const auto t = entry.FindMember("time");
    return t != entry.MemberEnd() && t->value.IsNumber() ? t->value.GetDouble() : 0.0;
}

// An id as it stands, zero bytes included.
std::string Id(const rapidjson::Value& name) { return std::string(name.GetString(), name.GetStringLength()); }

}  // namespace

std::string KeptText(const Kept& kept) {
    return Json([&](Writer& w) {
        w.StartObject();
        w.Key("achievements");
        w.StartObject();
        // The map iterates in id order, so equal contents give the same text whatever order the
        // ids were added in.
        for (const auto& [id, time] : kept.unlocked) {
            Key(w, id);
            w.StartObject();
            w.Key("time");
            w.Double(time);
            w.EndObject();
        }
        w.EndObject();
        w.Key("leaderboards");
        w.StartObject();
        for (const auto& [id, score] : kept.best) {
            Key(w, id);
            w.StartObject();
            w.Key("best");
            w.Uint64(score.first);
            w.Key("time");
            w.Double(score.second);
            w.EndObject();
        }
        w.EndObject();
        w.EndObject();
    });
}

// Merges into out without clearing it, and an id already there takes the text's value: a best of
// 900 in out becomes 500 if the text says 500.
bool ParseKept(std::string_view text, Kept& out, std::string& why) {
    rapidjson::Document doc;
    if (!ParseObject(text, doc, why)) return false;
    const rapidjson::Value& root = doc;  // const iterators compare without ambiguity
    if (const auto a = root.FindMember("achievements"); a != root.MemberEnd() && a->value.IsObject())
        for (const auto& m : a->value.GetObject())
            out.unlocked[Id(m.name)] = TimeOf(m.value);
    if (const auto l = root.FindMember("leaderboards"); l != root.MemberEnd() && l->value.IsObject()) {
        for (const auto& m : l->value.GetObject()) {
            if (!m.value.IsObject()) continue;
            const auto b = m.value.FindMember("best");
            // Negative numbers, fractions and strings are not Uint64, so a best of -5 or 12.5
            // drops that leaderboard entry while the others still load.
            if (b == m.value.MemberEnd() || !b->value.IsUint64()) continue;
            out.best[Id(m.name)] = {b->value.GetUint64(), TimeOf(m.value)};
        }
    }
    return true;
}

std::string MetaText(const std::string& description, double time, uint64_t bytes) {
    return Json([&](Writer& w) {
        w.StartObject();
        w.Key("description");
        w.String(description.c_str(), static_cast<rapidjson::SizeType>(description.size()));
        w.Key("time");
        w.Double(time);
        w.Key("bytes");
        w.Uint64(bytes);
        w.EndObject();
    });
}

bool ParseMetaDescription(std::string_view text, std::string& description, std::string& why) {
    // Cleared before parsing, so a failed call leaves no earlier description behind.
    description.clear();
    rapidjson::Document doc;
    if (!ParseObject(text, doc, why)) return false;
    const rapidjson::Value& root = doc;
    const auto d = root.FindMember("description");
    if (d != root.MemberEnd() && d->value.IsString())
        description.assign(d->value.GetString(), d->value.GetStringLength());
    return true;
}

}  // namespace sdk::playgames

/*
 * Builds a SkeletonData from a text atlas and a JSON skeleton, and samples its keyframes for the
 * players. loadFromFiles reads both files and hands their text to parse, which takes the atlas
 * first because parts look up their frames in it, then the parts, then the animations, whose keys
 * name parts. The first error stops the reading: a message goes into `error` and the result is
 * null. Frame references are counted by hand: FrameTable holds its own while parse runs, and each
 * part with a frame takes another that ~SkeletonData gives back.
 */
#include "eng/widgets/SkeletonData.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "eng/base/Json.h"
#include "eng/platform/FileUtils.h"
#include "eng/render/SpriteFrame.h"
#include "eng/render/Texture2D.h"
#include "eng/render/TextureCache.h"

namespace eng {

namespace {

// Versions are compared for equality, so lower and higher ones are both refused. The error texts
// spell out the 1 themselves and have to change along with these constants.
constexpr int kAtlasVersion = 1;
constexpr int kSkeletonVersion = 1;
// Positions, angles, scales and times beyond this are no skeleton's; within it
// every float sum of the player stays finite.
constexpr double kMaxNumber = 1e6;

// The limit itself is allowed. A NaN fails the comparison and is refused too.
bool sane(double v) { return std::abs(v) <= kMaxNumber; }

// The atlas's frames by name, retained while the skeleton is read.
class FrameTable {
public:
    // Gives back the reference add() took. Frames that parts use live on through the parts' own
    // references; the others lose the table's hold here.
    ~FrameTable() {
        for (auto& [name, frame] : m_frames)
            frame->release();
    }
    bool add(const std::string& name, SpriteFrame* frame) {
        // emplace leaves the table as it was when the name is taken, and the retain comes after
        // it, so the destructor releases exactly what was retained.
        if (!m_frames.emplace(name, frame).second) return false;
        frame->retain();
        return true;
    }
    SpriteFrame* find(const std::string& name) const {
        const auto it = m_frames.find(name);
        return it == m_frames.end() ? nullptr : it->second;
    }

private:
    std::map<std::string, SpriteFrame*> m_frames;
};

// Reads one statement per line. `page` carries over between lines: a frame belongs to the page
// named last before it. Words after the expected ones are not looked at. On failure the frames
// added so far stay in `frames`, whose owner releases them.
bool parseAtlas(std::string_view text, const std::string& folder, FrameTable& frames, std::string& error) {
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNo = 0;
    bool headerSeen = false;
    Texture2D* page = nullptr;
    auto fail = [&](const std::string& what) {
        error = "atlas line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream words(line);
        std::string word;
        // Blank lines and comments are skipped only after lineNo has counted them, so the numbers
        // in error messages match the file.
        if (!(words >> word) || word[0] == '#') continue;
        if (!headerSeen) {
            int version = 0;
            if (word != "vellora-atlas" || !(words >> version)) return fail("expected 'vellora-atlas 1'");
            if (version != kAtlasVersion)
                return fail("version " + std::to_string(version) + " is not supported");
            headerSeen = true;
        } else if (word == "page") {
            std::string file;
            if (!(words >> file)) return fail("a page needs an image file");
            // The joined path is both the cache key and the file to load: folder "ui" and file
            // "hero.png" give "ui/hero.png".
            const std::string path = folder.empty() ? file : folder + "/" + file;
            // A page already in the cache under this key (made in memory) is used as it is.
            TextureCache& textures = TextureCache::instance();
            page = textures.getTextureForKey(path);
            if (!page) page = textures.addImage(path);
            if (!page) return fail("cannot read the page image '" + path + "'");
        } else if (word == "frame") {
            std::string name;
            float x = 0, y = 0, w = 0, h = 0;
            if (!(words >> name >> x >> y >> w >> h)) return fail("expected 'frame NAME X Y WIDTH HEIGHT'");
            if (!page) return fail("frame '" + name + "' comes before any page");
            // A frame may touch the page's edge but not cross it: on a page 256 pixels wide, x 200
            // with width 56 passes and width 57 fails.
            if (w <= 0.f || h <= 0.f || x < 0.f || y < 0.f || x + w > float(page->getPixelsWide()) ||
                y + h > float(page->getPixelsHigh()))
                return fail("frame '" + name + "' does not lie on its page");
            SpriteFrame* frame = SpriteFrame::createWithTexture(page, Rect{x, y, w, h});
            frame->setName(name);
            if (!frames.add(name, frame)) return fail("frame '" + name + "' is listed twice");
        } else {
            return fail("unknown statement '" + word + "'");
        }
    }
    // Reached when the text holds nothing but blank lines and comments; any other first statement
    // has already failed above.
    if (!headerSeen) {
        error = "atlas: empty";
        return false;
    }
    return true;
}

using JsonValue = rapidjson::Value;

// Reads an optional number member; false (with `error`) when it is not a number.
bool readNumber(const JsonValue& object, const char* key, float& out, const std::string& where,
                std::string& error) {
    const auto it = object.FindMember(key);
    // A missing member leaves `out` alone, so callers put a default or a telltale value such as -1
    // there first. A JSON null is not a number and fails, unlike in readString.
    if (it == object.MemberEnd()) return true;
    // The type is tested first because rapidjson's GetDouble asserts on a value that is not a
    // number.
    if (!it->value.IsNumber() || !sane(it->value.GetDouble())) {
        error = where + ": '" + key + "' must be a number from -1000000 to 1000000";
        return false;
    }
    out = static_cast<float>(it->value.GetDouble());
    return true;
}

// Reads an optional string member. Missing and null both leave `out` as the caller set it, so a
// part may write "parent": null to have no parent.
bool readString(const JsonValue& object, const char* key, std::string& out, const std::string& where,
                std::string& error) {
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || it->value.IsNull()) return true;
    if (!it->value.IsString()) {
        error = where + ": '" + key + "' must be a string";
        return false;
    }
    // A JSON string may contain a NUL character; passing the length keeps what follows it.
    out.assign(it->value.GetString(), it->value.GetStringLength());
    return true;
}

// Matches the exact, case-sensitive word. For an unknown one `out` is not written, so the caller
// must check the result before it uses the curve.
bool parseCurve(const std::string& name, SkeletonData::Curve& out) {
    static const std::pair<const char*, SkeletonData::Curve> kCurves[] = {
        {"linear", SkeletonData::Curve::Linear},       {"stepped", SkeletonData::Curve::Stepped},
        {"easeIn", SkeletonData::Curve::EaseIn},       {"easeOut", SkeletonData::Curve::EaseOut},
        {"easeInOut", SkeletonData::Curve::EaseInOut},
    };
    for (const auto& [word, curve] : kCurves) {
        if (name == word) {
            out = curve;
            return true;
        }
    }
    return false;
}

// The channels an object sets; "scale" sets both scales, and "scaleX" or
// "scaleY" beside it win.
struct Channels {
    // Tells a channel set to 0 from one not mentioned, which `value` alone cannot.
    bool has[SkeletonData::kChannelCount] = {};
    float value[SkeletonData::kChannelCount] = {};
};

bool readChannels(const JsonValue& object, Channels& out, const std::string& where, std::string& error) {
    // The order decides who wins, as later entries overwrite earlier ones: {"scale": 2, "scaleX":
    // 3} first sets both scales to 2, then X to 3. Keep "scale" ahead of the other two.
    static const std::pair<const char*, SkeletonData::Channel> kNames[] = {
        {"x", SkeletonData::kX},
        {"y", SkeletonData::kY},
        {"rotation", SkeletonData::kRotation},
        {"scale", SkeletonData::kScaleX},
        {"scale", SkeletonData::kScaleY},
        {"scaleX", SkeletonData::kScaleX},
        {"scaleY", SkeletonData::kScaleY},
    };
    for (const auto& [key, channel] : kNames) {
        if (!object.HasMember(key)) continue;
        if (!readNumber(object, key, out.value[channel], where, error)) return false;
        out.has[channel] = true;
    }
    return true;
}

bool readPose(const JsonValue& object, SkeletonPose& pose, const std::string& where, std::string& error) {
    Channels c;
    if (!readChannels(object, c, where, error)) return false;
    // Must list the fields in the order of the Channel enum, since the loop pairs them by index.
    // Fields whose channel is absent keep their defaults, such as a scale of 1.
    float* fields[SkeletonData::kChannelCount] = {&pose.x, &pose.y, &pose.rotation, &pose.scaleX,
                                                  &pose.scaleY};
    for (int i = 0; i < SkeletonData::kChannelCount; ++i) {
        if (c.has[i]) *fields[i] = c.value[i];
    }
    return true;
}

}  // namespace

SkeletonData::~SkeletonData() {
    for (Part& p : m_parts) {
        if (p.frame) p.frame->release();
    }
}

std::shared_ptr<SkeletonData> SkeletonData::loadFromFiles(const std::string& skeletonFile,
                                                          const std::string& atlasFile, std::string& error) {
    FileUtils& files = FileUtils::instance();
    if (!files.isFileExist(skeletonFile)) {
        error = "no skeleton file '" + skeletonFile + "'";
        return nullptr;
    }
    if (!files.isFileExist(atlasFile)) {
        error = "no atlas file '" + atlasFile + "'";
        return nullptr;
    }
    // "ui/hero.atlas" gives the folder "ui"; a name without a slash gives an empty folder, and
    // page names are then used as they stand.
    const auto slash = atlasFile.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : atlasFile.substr(0, slash);
    auto data =
        parse(files.getStringFromFile(skeletonFile), files.getStringFromFile(atlasFile), folder, error);
    // parse knows no file names, so its message gets both of them in front.
    if (!data) error = skeletonFile + " / " + atlasFile + ": " + error;
    return data;
}

std::shared_ptr<SkeletonData> SkeletonData::parse(std::string_view skeletonJson, std::string_view atlasText,
                                                  const std::string& atlasFolder, std::string& error) {
    FrameTable frames;
    if (!parseAtlas(atlasText, atlasFolder, frames, error)) return nullptr;

    rapidjson::Document doc;
    std::string why;
    if (!json::parse(skeletonJson, doc, why, json::Trailing::Ignored)) {
        error = "skeleton: " + why;
        return nullptr;
    }
    if (!doc.IsObject()) {
        error = "skeleton: the root must be an object";
        return nullptr;
    }
    const JsonValue& root = doc;  // const iterators compare without ambiguity
    std::string format;
    float version = 0.f;
    if (!readString(root, "format", format, "skeleton", error) ||
        !readNumber(root, "version", version, "skeleton", error))
        return nullptr;
    // A missing format is still "" and a missing version still 0 here, so both end in the same
    // message as wrong ones.
    if (format != "vellora-skeleton" || version != float(kSkeletonVersion)) {
        error = "skeleton: expected \"format\": \"vellora-skeleton\" and \"version\": 1";
        return nullptr;
    }

    // The constructor is private, which rules out make_shared. From here on an early return
    // destroys `data`, and its destructor releases the frames of the parts stored so far.
    std::shared_ptr<SkeletonData> data(new SkeletonData());
    const auto partsIt = root.FindMember("parts");
    if (partsIt == root.MemberEnd() || !partsIt->value.IsArray()) {
        error = "skeleton: 'parts' must be an array";
        return nullptr;
    }
    for (const JsonValue& p : partsIt->value.GetArray()) {
        // Until the name is known and checked, messages identify a part by its index, which equals
        // the number of parts already stored.
        const std::string where = "part " + std::to_string(data->m_parts.size());
        if (!p.IsObject()) {
            error = where + ": must be an object";
            return nullptr;
        }
        Part part;
        std::string parent, frame;
        if (!readString(p, "name", part.name, where, error) ||
            !readString(p, "parent", parent, where, error) || !readString(p, "frame", frame, where, error) ||
            !readPose(p, part.setup, where, error))
            return nullptr;
        if (part.name.empty()) {
            error = where + ": needs a name";
            return nullptr;
        }
        const std::string named = "part '" + part.name + "'";
        if (data->findPart(part.name) >= 0) {
            error = named + " is listed twice";
            return nullptr;
        }
        if (!parent.empty()) {
            // Only parts already stored can be found, so a parent's index is lower than its
            // child's and no cycle can form. With "hip" before "arm", arm gets parent 0; in the
            // other order loading fails. A single forward pass therefore meets every parent before
            // its children.
            part.parent = data->findPart(parent);
            if (part.parent < 0) {
                error = named + ": parent '" + parent + "' must be listed before it";
                return nullptr;
            }
        }
        if (!frame.empty()) {
            part.frame = frames.find(frame);
            if (!part.frame) {
                error = named + ": the atlas has no frame '" + frame + "'";
                return nullptr;
            }
        }
        const auto pivot = p.FindMember("pivot");
        if (pivot != p.MemberEnd()) {
            const JsonValue& v = pivot->value;
            // The array test has to come first: Size() and [] assert on other types. Fractions
            // outside 0 to 1 are accepted and put the pivot outside the frame.
            if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber() ||
                !sane(v[0].GetDouble()) || !sane(v[1].GetDouble())) {
                error = named + ": 'pivot' must be [x, y]";
                return nullptr;
            }
            part.pivot = {float(v[0].GetDouble()), float(v[1].GetDouble())};
        }
        // Retained only once nothing can fail any more: a Part has no destructor of its own, so a
        // reference taken before an early return would never be released. The move below copies
        // the pointer, and this one reference now belongs to the stored part.
        if (part.frame) part.frame->retain();
        data->m_parts.push_back(std::move(part));
    }

    const auto animsIt = root.FindMember("animations");
    if (animsIt == root.MemberEnd()) return data;
    if (!animsIt->value.IsObject()) {
        error = "skeleton: 'animations' must be an object";
        return nullptr;
    }
    for (const auto& a : animsIt->value.GetObject()) {
        Animation anim;
        anim.name.assign(a.name.GetString(), a.name.GetStringLength());
        const std::string where = "animation '" + anim.name + "'";
        // A rapidjson object can hold the same member name twice, so repeats do arrive here and
        // have to be refused.
        if (data->findAnimation(anim.name)) {
            error = where + " is listed twice";
            return nullptr;
        }
        if (!a.value.IsObject()) {
            error = where + ": must be an object";
            return nullptr;
        }
        // -1 stands for "not given"; a negative duration in the file is treated the same way.
        float duration = -1.f;
        if (!readNumber(a.value, "duration", duration, where, error)) return nullptr;
        float lastKey = 0.f;
        const auto keysIt = a.value.FindMember("keys");
        if (keysIt != a.value.MemberEnd()) {
            if (!keysIt->value.IsObject()) {
                error = where + ": 'keys' must map part names to lists of keys";
                return nullptr;
            }
            for (const auto& partKeys : keysIt->value.GetObject()) {
                const std::string partName(partKeys.name.GetString(), partKeys.name.GetStringLength());
                const int part = data->findPart(partName);
                if (part < 0) {
                    error = where + ": no part '" + partName + "'";
                    return nullptr;
                }
                if (!partKeys.value.IsArray()) {
                    error = where + ": the keys of '" + partName + "' must be a list";
                    return nullptr;
                }
                // One timeline per channel, filled side by side while this part's keys are read.
                Timeline lines[kChannelCount];
                float previous = -1.f;
                for (const JsonValue& k : partKeys.value.GetArray()) {
                    const std::string keyWhere = where + ", part '" + partName + "'";
                    float time = -1.f;
                    std::string curveName = "linear";
                    if (!k.IsObject()) {
                        error = keyWhere + ": a key must be an object";
                        return nullptr;
                    }
                    if (!readNumber(k, "time", time, keyWhere, error) ||
                        !readString(k, "curve", curveName, keyWhere, error))
                        return nullptr;
                    Curve curve;
                    // A key without a time still has -1 and fails here. Equal times pass: keys at
                    // 0, 1, 1 and 2 make the value jump at 1.
                    if (time < 0.f || time < previous) {
                        error = keyWhere + ": every key needs a \"time\", in increasing order";
                        return nullptr;
                    }
                    if (!parseCurve(curveName, curve)) {
                        error = keyWhere + ": unknown curve '" + curveName + "'";
                        return nullptr;
                    }
                    previous = time;
                    // Runs over all parts of the animation, and counts a key that sets no channel
                    // too, so a bare {"time": 2} can lengthen the animation.
                    lastKey = std::max(lastKey, time);
                    Channels set;
                    if (!readChannels(k, set, keyWhere, error)) return nullptr;
                    // Spreads one key over the channels it sets. Keys {time 0, x 0} and {time 1, x
                    // 10, rotation 90} give x two keys and rotation one, which then holds at 90
                    // for all times.
                    for (int c = 0; c < kChannelCount; ++c) {
                        if (set.has[c]) lines[c].keys.push_back(Key{time, set.value[c], curve});
                    }
                }
                for (int c = 0; c < kChannelCount; ++c) {
                    if (lines[c].keys.empty()) continue;
                    lines[c].part = part;
                    lines[c].channel = Channel(c);
                    anim.timelines.push_back(std::move(lines[c]));
                }
            }
        }
        // With the last key at 1.5, a given duration of 2 leaves half a second of held pose, and
        // no duration gives 1.5. An explicit 0 is kept; with neither keys nor a duration the
        // result is 0.
        anim.duration = duration >= 0.f ? duration : lastKey;
        data->m_animations.push_back(std::move(anim));
    }
    return data;
}

int SkeletonData::findPart(std::string_view name) const {
    for (size_t i = 0; i < m_parts.size(); ++i) {
        if (m_parts[i].name == name) return int(i);
    }
    return -1;
}

// The pointer leads into m_animations, so it is good only as long as this object lives; the list
// no longer changes after parse.
const SkeletonData::Animation* SkeletonData::findAnimation(std::string_view name) const {
    for (const Animation& a : m_animations) {
        if (a.name == name) return &a;
    }
    return nullptr;
}

float SkeletonData::sample(const Timeline& timeline, float time) {
    const std::vector<Key>& keys = timeline.keys;
    if (keys.empty()) return 0.f;
    // These two returns also deal with a timeline of one key. Past them there are at least two
    // keys and `time` lies strictly between the first and the last.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    size_t i = 0;
    // Finds the last key at or before `time`; the size test keeps keys[i + 1] in range. With keys
    // at 0, 1, 1 and 2, time 1 moves i to 2, so the later of the equal keys counts.
    while (i + 2 < keys.size() && keys[i + 1].time <= time)
        ++i;
    const Key& a = keys[i];
    const Key& b = keys[i + 1];
    const float span = b.time - a.time;
    // The elapsed share of the segment: time 1.5 between keys at 1 and 3 gives 0.25. The test
    // keeps a zero span from dividing.
    float u = span > 0.f ? (time - a.time) / span : 1.f;
    // The earlier key's curve bends u and, Stepped aside, keeps 0 at 0 and 1 at 1. From value 10
    // to 30 at u 0.25, Linear gives 15, Stepped 10, EaseIn 11.25, EaseOut 18.75 and EaseInOut
    // 12.5.
    switch (a.curve) {
        case Curve::Linear:
            break;
        case Curve::Stepped:
            u = 0.f;
            break;
        case Curve::EaseIn:
            u = u * u;
            break;
        case Curve::EaseOut:
            u = 1.f - (1.f - u) * (1.f - u);
            break;
        case Curve::EaseInOut:
            u = u < 0.5f ? 2.f * u * u : 1.f - 2.f * (1.f - u) * (1.f - u);
            break;
    }
    // Rotation is blended like any other number, without wrapping: keys of 350 and 10 turn back
    // through 180, while 350 and 370 go on by 20 degrees.
    return a.value + (b.value - a.value) * u;
}

}  // namespace eng

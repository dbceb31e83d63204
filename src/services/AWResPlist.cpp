/*
 * Turns compact "key value" settings into property-list XML, one text per particle definition, and
 * serves each by file name as raw text or as a parsed dictionary. Build must run before the first
 * lookup: it fills the text slots from the definition table and then registers them, and until
 * then nothing is found. Both lookups reduce a path to the same bare file name, and the dictionary
 * lookup also keeps its parse result. The state lives in one lazily created instance, so releasing
 * it drops texts and dictionaries together.
 */
#include "services/AWResPlist.h"

#include <map>
#include <vector>

#include "eng/platform/Plist.h"
#include "tables/AWCSVSystem.h"

namespace {

// Every definition carries these keys; the ones its settings leave out are 0.
constexpr const char* kParticleKeys[] = {
    "angle",
    "angleVariance",
    "blendFuncSource",
    "blendFuncDestination",
    "duration",
    "emitterType",
    "emissionRate",
    "maxParticles",
    "particleLifespan",
    "particleLifespanVariance",
    "speed",
    "speedVariance",
    "gravityx",
    "gravityy",
    "radialAcceleration",
    "radialAccelVariance",
    "tangentialAcceleration",
    "tangentialAccelVariance",
    "maxRadius",
    "maxRadiusVariance",
    "minRadius",
    "minRadiusVariance",
    "rotatePerSecond",
    "rotatePerSecondVariance",
    "rotationStart",
    "rotationStartVariance",
    "rotationEnd",
    "rotationEndVariance",
    "startParticleSize",
    "startParticleSizeVariance",
    "finishParticleSize",
    "finishParticleSizeVariance",
    "sourcePositionx",
    "sourcePositiony",
    "sourcePositionVariancex",
    "sourcePositionVariancey",
    "startColorRed",
    "startColorGreen",
    "startColorBlue",
    "startColorAlpha",
    "startColorVarianceRed",
    "startColorVarianceGreen",
    "startColorVarianceBlue",
    "startColorVarianceAlpha",
    "finishColorRed",
    "finishColorGreen",
    "finishColorBlue",
    "finishColorAlpha",
    "finishColorVarianceRed",
    "finishColorVarianceGreen",
    "finishColorVarianceBlue",
    "finishColorVarianceAlpha",
};

constexpr const char* kStringKeys[] = {"textureFileName", "textureUuid", "configName"};
// Each group name joined with a channel must spell a key in kParticleKeys, as startColor and Red
// give startColorRed. A mismatch would be written as an extra key while the real one stayed 0.
constexpr const char* kColourGroups[] = {"startColor", "startColorVariance", "finishColor",
                                         "finishColorVariance"};
constexpr const char* kChannels[] = {"Red", "Green", "Blue", "Alpha"};

// One value as it will be written. The initial state, an integer 0, is what a common key gets when
// the settings don't mention it.
struct Element {
    const char* tag = "integer";
    std::string text = "0";
    bool absent = false;
};

bool Contains(const char* const* begin, const char* const* end, const std::string& key) {
    for (const char* const* it = begin; it != end; ++it)
        if (key == *it) return true;
    return false;
}

// Picks the element type from the key and the spelling of the value: "0.6" and "126." become real,
// "360" and "-1" integer. String keys are tested before numbers, so a texture name with an "e" in
// it isn't taken for a real.
Element ElementOf(const std::string& key, const std::string& value) {
    Element element;
    if (value == "-") {
        element.absent = true;
    } else if (Contains(std::begin(kStringKeys), std::end(kStringKeys), key)) {
        element = {"string", value};
    } else if (value.rfind("int:", 0) == 0) {
        // Tested ahead of the number rule, because the dot in "int:2.0" would otherwise make it a
        // real; only "2.0" is written.
        element = {"integer", value.substr(4)};
    } else {
        element = {value.find_first_of(".eE") == std::string::npos ? "integer" : "real", value};
    }
    return element;
}

}  // namespace

AWResPlist* AWResPlist::m_pInstance = nullptr;

AWResPlist* AWResPlist::Instance() {
    if (!m_pInstance) m_pInstance = new AWResPlist();
    return m_pInstance;
}

void AWResPlist::release() {
    delete m_pInstance;
    m_pInstance = nullptr;
}

// Collects the settings first and writes afterwards, so the output order doesn't depend on the
// order of the settings. Values go into the XML unescaped and can't contain a space, which
// separates the words.
std::string AWResPlist::MakePlistText(const char* settings) {
    std::map<std::string, Element> given;
    std::vector<std::string> extras;  // keys beyond the common set, in the order given
    const List<std::string> words = AWCSVSystem::split_n(settings, " ");
    // The test for an extra key has to come before the assignment, which would make every key look
    // known. A repeated key keeps its last value and is listed once.
    const auto set = [&](const std::string& name, const std::string& text) {
        if (!Contains(std::begin(kParticleKeys), std::end(kParticleKeys), name) && !given.count(name))
            extras.push_back(name);
        given[name] = ElementOf(name, text);
    };
    // Steps through whole pairs; a last key without a value is dropped.
    for (std::size_t w = 0; w + 1 < words.size(); w += 2) {
        const std::string& key = words[w];
        const std::string& value = words[w + 1];
        if (Contains(std::begin(kColourGroups), std::end(kColourGroups), key)) {
            // "1,1,1,0.5" for finishColor sets finishColorRed, Green and Blue to 1 and
            // finishColorAlpha to 0.5. Channels not given stay at 0, and parts after the fourth
            // are ignored.
            const List<std::string> parts = AWCSVSystem::split_n(value, ",");
            for (std::size_t i = 0; i < parts.size() && i < 4; ++i)
                set(key + kChannels[i], parts[i]);
        } else {
            set(key, value);
        }
    }

    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    text.reserve(4096);
    const auto write = [&text](const std::string& name, const Element& element) {
        // A key marked "-" is left out altogether, which differs from a key not mentioned, written
        // as 0.
        if (element.absent) return;
        text += "\t<key>";
        text += name;
        text += "</key>\n\t<";
        text += element.tag;
        text += '>';
        text += element.text;
        text += "</";
        text += element.tag;
        text += ">\n";
    };
    for (const char* name : kParticleKeys) {
        const auto it = given.find(name);
        write(name, it == given.end() ? Element{} : it->second);
    }
    // Extras follow the common keys in the order given, which the sorted map alone would lose.
    for (const std::string& name : extras)
        write(name, given[name]);
    text += "</dict>\n</plist>";
    return text;
}

// Fills the text slot only; lookups read what Build registered. The index isn't checked and must
// be below kDefinitionCount.
void AWResPlist::Load(int index) { m_strDefinition[index] = MakePlistText(kDefinitions[index].settings); }

void AWResPlist::Build() {
    for (int i = 0; i < kDefinitionCount; ++i)
        Load(i);
    for (int i = 0; i < kDefinitionCount; ++i)
        m_Plists.Add(kDefinitions[i].fileName, m_strDefinition[i]);
}

// The numbers are row positions in kDefinitions, so reordering that table means renumbering these
// calls.
void AWResPlist::Load_flash() { Load(0); }
void AWResPlist::Load_timebomb() { Load(1); }
void AWResPlist::Load_switch() { Load(2); }
void AWResPlist::Load_star_result() { Load(3); }
void AWResPlist::Load_smoke() { Load(4); }
void AWResPlist::Load_shine_rainbow() { Load(5); }
void AWResPlist::Load_score_in() { Load(6); }
void AWResPlist::Load_ring_rainbow() { Load(7); }
void AWResPlist::Load_ring() { Load(8); }
void AWResPlist::Load_rainbow_point() { Load(9); }
void AWResPlist::Load_powder() { Load(10); }
void AWResPlist::Load_magic_color() { Load(11); }
void AWResPlist::Load_fire_cracker() { Load(12); }
void AWResPlist::Load_bonus() { Load(13); }
void AWResPlist::Load_BombFire() { Load(14); }
void AWResPlist::Load_BombBig_Light1() { Load(15); }
void AWResPlist::Load_BeltEffect() { Load(16); }
void AWResPlist::Load_pieceParticle() { Load(17); }
void AWResPlist::Load_goldbox() { Load(18); }
void AWResPlist::Load_fly_gold_sine() { Load(19); }
void AWResPlist::Load_rain_fast() { Load(20); }
void AWResPlist::Load_rain_normal() { Load(21); }
void AWResPlist::Load_rain_slow() { Load(22); }
void AWResPlist::Load_bonfire() { Load(23); }

std::string AWResPlist::getFileName(const std::string& path, bool /*withExtension*/, char separator) {
    const std::size_t last = path.rfind(separator);
    if (last == std::string::npos) return std::string();
    return path.substr(last + 1);
}

// A bare name must bypass getFileName, which would turn it into an empty string;
// "effects/powder.plist" and "powder.plist" give the same key.
std::string AWResPlist::Key(const std::string& path) {
    // The object pool asks for "powder.plist" without a folder.
    return path.find('/') == std::string::npos ? path : getFileName(path, true, '/');
}

bool AWResPlist::GetString(const std::string& path, std::string& out) const {
    const auto it = m_Plists.find(Key(path));
    if (it == m_Plists.end()) return false;
    out = it->second;
    return true;
}

// The pointer leads into this object's own cache, so it must not be used after release(). A name
// once parsed is answered from the cache without looking at its text again.
const eng::ValueMap* AWResPlist::GetDictionary(const std::string& path) const {
    const std::string key = Key(path);
    if (const auto parsed = m_Dictionaries.find(key); parsed != m_Dictionaries.end()) return &parsed->second;
    const auto text = m_Plists.find(key);
    if (text == m_Plists.end()) return nullptr;
    // Parsed on first use: start-up needs only a few of the definitions.
    return &m_Dictionaries.emplace(key, eng::plist::parseDictionary(text->second)).first->second;
}

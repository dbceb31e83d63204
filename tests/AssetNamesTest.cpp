// Every asset name the game's sources quote must be one the asset generator
// makes: a frame of a sheet, a single image, a bitmap font, a sound or a
// font-map name. The scan covers src/ as it grows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/assetgen/Manifest.h"

namespace fs = std::filesystem;

namespace {

// Names found in one source text, split by the manifest list they are checked against. Images and
// plists keep the folder they were quoted with, sounds from a "Sound/" path lose folder and
// extension. Being sets, they report a name quoted twice in one file only once.
struct QuotedNames {
    std::set<std::string> images, plists, fonts, ttfs, skeletons, sounds, music;
};

// The length is compared first because the sizes are unsigned: with s shorter than tail the
// subtraction would wrap to a huge start position and compare would throw.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Collects the asset names quoted in one source text. Literals that are only
// a suffix or a pattern (".png", "help_%02d.png") are pieces of names built
// at run time and are left out. In the sound manager's own files every bare
// lower-case literal is a sound name (its preload list).
QuotedNames scanSource(const std::string& text, bool soundManagerFile) {
    QuotedNames out;
    // A backslash and the character after it are taken as one unit, so an escaped quote does not
    // end the literal. Line breaks are excluded, so a match stays within its line. The patterns
    // are static and therefore built once, not for every file.
    static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
    static const std::regex playCall(R"re(PlayEffect\s*\(\s*"([^"\\\n]+)")re");
    static const std::regex bareName(R"re(^[a-z0-9_]+$)re");
    // Tracks are told from other bare words by this exact shape: play_bgm followed by digits and
    // nothing else.
    static const std::regex bgm(R"re(^play_bgm\d+$)re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator();
         ++it) {
        const std::string s = (*it)[1];
        // A leading dot marks a suffix, a percent sign a format and a backslash an escape
        // sequence; such literals are passed over before any kind is tried.
        if (s.empty() || s[0] == '.' || s.find('%') != std::string::npos || s.find('\\') != std::string::npos)
            continue;
        // The first match wins, so order matters: "play_bgm1" also fits the bare word pattern and
        // has to be recognised as music before the sound manager's rule can claim it. For sounds,
        // "Sound/goal.ogg" has 14 characters; dropping the 6 of the folder and the 4 of the
        // extension leaves substr(6, 4), "goal".
        if (endsWith(s, ".png"))
            out.images.insert(s);
        else if (endsWith(s, ".plist"))
            out.plists.insert(s);
        else if (endsWith(s, ".fnt"))
            out.fonts.insert(s);
        else if (endsWith(s, ".ttf"))
            out.ttfs.insert(s);
        else if (endsWith(s, ".json") || endsWith(s, ".atlas"))
            out.skeletons.insert(s);
        else if (s.rfind("Sound/", 0) == 0 && (endsWith(s, ".ogg") || endsWith(s, ".mp3")))
            out.sounds.insert(s.substr(6, s.size() - 10));
        else if (std::regex_match(s, bgm))
            out.music.insert(s);
        else if (soundManagerFile && std::regex_match(s, bareName) && s != "ogg" && s != "mp3")
            out.sounds.insert(s);
    }
    // A second pass takes the names given directly to PlayEffect, which the first pass ignores as
    // bare words in ordinary files. A call whose first argument is a variable has no literal there
    // and adds nothing.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), playCall); it != std::sregex_iterator();
         ++it)
        out.sounds.insert((*it)[1]);
    return out;
}

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What the manifests provide, in the forms the game asks for them.
struct Provided {
    // images holds names with their folder, imageBases and particleBases only the part after the
    // last slash, for look-ups that disregard the folder.
    std::set<std::string> frames, images, imageBases, plists, particleBases, fonts, ttfs, pending, sounds,
        music, skeletons;

    // Copies every name it needs into the sets, so the manifest may be a temporary that is gone
    // once the constructor returns.
    explicit Provided(const assetgen::Manifest& m) {
        for (const auto& s : m.sheets) {
            plists.insert(s.plist);
            // The page picture has its sheet's name: "pack/pack_play.plist" loses the 6 characters
            // of ".plist" and becomes "pack/pack_play.png".
            const std::string page = s.plist.substr(0, s.plist.size() - 6) + ".png";
            images.insert(page);
            imageBases.insert(baseName(page));
            for (const auto& f : s.frames)
                frames.insert(f.name);
        }
        for (const auto& e : m.images) {
            images.insert(e.name);
            imageBases.insert(baseName(e.name));
        }
        for (const auto& e : m.particles)
            particleBases.insert(e.name);
        for (const auto& e : m.fonts)
            fonts.insert(e.name);
        for (const auto& e : m.fontmap)
            ttfs.insert(e.name);
        for (const auto& e : m.pending)
            pending.insert(e.name);
        // A skeleton and its atlas beside it.
        for (const auto& e : m.skeletons) {
            skeletons.insert(e.name);
            if (e.has("atlas")) skeletons.insert(e.arg("atlas"));
        }
        for (const auto& e : m.sounds) {
            // Music is tried first, as its folder lies inside "Sound/". "Sound/BGM/play_bgm1.mp3"
            // has 23 characters, so substr(10, 9) gives "play_bgm1". An entry that fits neither
            // rule is left out of both sets.
            if (e.name.rfind("Sound/BGM/", 0) == 0 && endsWith(e.name, ".mp3"))
                music.insert(e.name.substr(10, e.name.size() - 14));
            else if (e.name.rfind("Sound/", 0) == 0 && endsWith(e.name, ".ogg"))
                sounds.insert(e.name.substr(6, e.name.size() - 10));
        }
    }

    // A frame, a single image (also as "pack/" + name), or a frame or image
    // behind a folder of the unpacked sprite mode ("particle/eft_touch.png").
    bool hasImage(const std::string& n) const {
        // Goes from the exact name to the loosest match: "LightningBolt.png" is found as
        // "pack/LightningBolt.png", and "particle/eft_touch.png" by its last part. In the two base
        // name look-ups the quoted folder is not compared.
        return frames.count(n) || images.count(n) || images.count("pack/" + n) || frames.count(baseName(n)) ||
               imageBases.count(baseName(n));
    }
    // A sheet has to be quoted with its exact folder, while a particle file is found by its last
    // part under any folder.
    bool hasPlist(const std::string& n) const { return plists.count(n) || particleBases.count(baseName(n)); }
    bool hasSkeleton(const std::string& n) const {
        // Pending names are accepted here just like built skeletons, so a quoted skeleton that is
        // still listed as pending does not count as missing.
        for (const auto* names : {&pending, &skeletons})
            if (names->count(n) || names->count("pack/" + n)) return true;
        return false;
    }
};

// The root path is a macro supplied by the build, so the manifests are found from whichever
// directory the test is run.
assetgen::Manifest projectManifest() {
    return assetgen::loadManifest(fs::path(VELLORA_SOURCE_ROOT) / "assets" / "manifest");
}

TEST(AssetNames, ScannerSortsQuotedNamesByKind) {
    struct Case {
        const char* source;
        bool soundFile;
        std::set<std::string> images, plists, fonts, sounds, music;
    };
    // Raw strings hold each sample just as it would stand in a source file. In the last one the
    // backslashes are therefore part of the text, and the scanner has to skip that literal as an
    // escaped one.
    const std::vector<Case> cases = {
        {R"(CreateSprite("btn_next.png", "popup/");)", false, {"btn_next.png"}, {}, {}, {}, {}},
        {R"(auto s = "ice cage_1.png"; load("pack/pack_play.plist");)",
         false,
         {"ice cage_1.png"},
         {"pack/pack_play.plist"},
         {},
         {},
         {}},
        // pieces of names built at run time are not names
        {R"(name = "help_" + fast_itoa(n) + ".png"; fmt("help_%02d.png");)", false, {}, {}, {}, {}, {}},
        {R"(label("fonts/ScoreFont_Blue.fnt"); PlayEffect ( "button_click", 1.0f);)",
         false,
         {},
         {},
         {"fonts/ScoreFont_Blue.fnt"},
         {"button_click"},
         {}},
        {R"(path = "Sound/goal.ogg"; list = {"play_bgm1", "play_bgm5"};)",
         false,
         {},
         {},
         {},
         {"goal"},
         {"play_bgm1", "play_bgm5"}},
        // the sound manager's preload list, but not its folder and extension words
        {R"(static const char* k[] = {"4m", "5m", "bomb"}; Load(false, "ogg", n); "Sound/";)",
         true,
         {},
         {},
         {},
         {"4m", "5m", "bomb"},
         {}},
        // outside the sound manager a bare word is just text
        {R"(sch("sch_top_banner"); col = "name_en";)", false, {}, {}, {}, {}, {}},
        {R"(s = "say \"hi.png\"";)", false, {}, {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        const QuotedNames n = scanSource(c.source, c.soundFile);
        EXPECT_EQ(n.images, c.images) << c.source;
        EXPECT_EQ(n.plists, c.plists) << c.source;
        EXPECT_EQ(n.fonts, c.fonts) << c.source;
        EXPECT_EQ(n.sounds, c.sounds) << c.source;
        EXPECT_EQ(n.music, c.music) << c.source;
    }
}

TEST(AssetNames, ManifestParserReportsBadLinesWithTheirLine) {
    struct Case {
        const char* text;
        size_t entries;
        int errorLine;  // 0: no error
    };
    // Entries read as name, kind, size and key=value options. The third case shows that a good
    // line is kept when a later one fails. The rest fail on an incomplete size, a zero side, a
    // word without an equals sign and a quote left open.
    const std::vector<Case> cases = {
        {"# comment\n\nn_red.png candy 66x66 color=red\n", 1, 0},
        {"\"ice cage_1.png\" layer 70x70 style=ice label=\"two words\"\n", 1, 0},
        {"a.png candy 66x66\nb.png\n", 1, 2},
        {"a.png candy 66x\n", 0, 1},
        {"a.png candy 0x5\n", 0, 1},
        {"a.png candy 66x66 stray\n", 0, 1},
        {"\"a.png candy 66x66\n", 0, 1},
    };
    for (const auto& c : cases) {
        std::vector<assetgen::ManifestEntry> entries;
        std::vector<assetgen::ManifestError> errors;
        assetgen::parseManifestText(c.text, "m.txt", entries, errors);
        EXPECT_EQ(entries.size(), c.entries) << c.text;
        if (c.errorLine == 0) {
            EXPECT_TRUE(errors.empty()) << c.text;
        } else {
            // Fatal, because errors[0] is read next and would not exist in an empty list.
            ASSERT_EQ(errors.size(), 1u) << c.text;
            EXPECT_EQ(errors[0].where, "m.txt:" + std::to_string(c.errorLine)) << c.text;
        }
    }
    // Beyond the counts, this checks the parsed values: the quotes are dropped from the name but
    // its space stays, the size becomes two numbers, and options can be read as text or as a
    // number.
    std::vector<assetgen::ManifestEntry> entries;
    std::vector<assetgen::ManifestError> errors;
    assetgen::parseManifestText("\"ice cage_1.png\" layer 70x70 style=ice layers=2\n", "m.txt", entries,
                                errors);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "ice cage_1.png");
    EXPECT_EQ(entries[0].width, 70);
    EXPECT_EQ(entries[0].arg("style"), "ice");
    EXPECT_EQ(entries[0].num("layers", 0), 2);
}

TEST(AssetNames, ProjectManifestsLoadWithoutErrors) {
    const assetgen::Manifest m = projectManifest();
    // Each load error becomes a failure of its own with its place in the manifest, so one run
    // shows them all.
    for (const auto& e : m.errors)
        ADD_FAILURE() << e.where << ": " << e.message;
    // An empty set of manifests could load without an error, so some sheet has to be there as
    // well.
    EXPECT_FALSE(m.sheets.empty());
}

// The names the game and engine load at start-up, before any screen asks.
TEST(AssetNames, StartUpNamesAreInTheManifests) {
    // The sets are asked directly here, not through hasImage or hasPlist, so these names must
    // match with their exact folder.
    const Provided p(projectManifest());
    for (const char* sheet : {"pack/pack_help.plist", "pack/pack_play.plist", "pack/pack_play2.plist",
                              "pack/pack_play3.plist", "pack/pack_sprite.plist", "pack/pack_gdpr.plist"})
        EXPECT_TRUE(p.plists.count(sheet)) << sheet;
    for (const char* image : {"pack/logo_w.png", "pack/LightningBolt.png", "eft_touch.png"})
        EXPECT_TRUE(p.images.count(image)) << image;
    for (const char* track : {"play_bgm1", "play_bgm2", "play_bgm3", "play_bgm4", "play_bgm5"})
        EXPECT_TRUE(p.music.count(track)) << track;
    // "Ariel" has no .ttf ending, so the source scan does not pick it up as a font; it is looked
    // up here as it stands.
    for (const char* font :
         {"fonts/PoetsenOne-Regular.ttf", "fonts/NanumGothicExtraBold.ttf", "fonts/arial.ttf", "Ariel"})
        EXPECT_TRUE(p.ttfs.count(font)) << font;
}

// A built skeleton counts by its file and its atlas, with or without the pack folder.
TEST(AssetNames, SkeletonsOfTheManifestAreProvided) {
    // The manifest is put together in memory, so the result does not depend on the project's own
    // files.
    assetgen::Manifest m;
    assetgen::ManifestEntry hammer;
    hammer.name = "pack/hammer.json";
    hammer.args = {{"atlas", "pack/hammer.atlas"}};
    m.skeletons.push_back(hammer);
    const Provided p(m);
    for (const char* name : {"hammer.json", "pack/hammer.json", "hammer.atlas", "pack/hammer.atlas"})
        EXPECT_TRUE(p.hasSkeleton(name)) << name;
    EXPECT_FALSE(p.hasSkeleton("anvil.json"));
    // The sheet picture beside a skeleton is not a skeleton file: only the entry's name and its
    // atlas argument are entered.
    EXPECT_FALSE(p.hasSkeleton("hammer.png"));
}

TEST(AssetNames, EveryNameQuotedInTheGameSourcesIsInTheManifests) {
    const Provided p(projectManifest());
    const fs::path src = fs::path(VELLORA_SOURCE_ROOT) / "src";
    // Gathered over all files and reported after the walk, so a single run lists every missing
    // name with the file that quotes it.
    std::vector<std::string> missing;
    size_t files = 0;
    for (const auto& de : fs::recursive_directory_iterator(src)) {
        const auto ext = de.path().extension();
        if (!de.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        ++files;
        std::string text;
        // A file that cannot be read ends the test, since its names would otherwise go unchecked
        // without notice.
        ASSERT_TRUE(assetgen::readTextFile(de.path(), text)) << de.path();
        // Any file with "Sound" in its name is scanned by the sound manager's rule, so each bare
        // lower-case literal in it has to be a known sound or track.
        const bool soundFile = de.path().filename().string().find("Sound") != std::string::npos;
        const QuotedNames n = scanSource(text, soundFile);
        const std::string where = fs::relative(de.path(), VELLORA_SOURCE_ROOT).string() + ": ";
        for (const auto& s : n.images)
            if (!p.hasImage(s)) missing.push_back(where + "image " + s);
        for (const auto& s : n.plists)
            if (!p.hasPlist(s)) missing.push_back(where + "plist " + s);
        for (const auto& s : n.fonts)
            if (!p.fonts.count(s)) missing.push_back(where + "bitmap font " + s);
        for (const auto& s : n.ttfs)
            if (!p.ttfs.count(s)) missing.push_back(where + "font " + s);
        for (const auto& s : n.skeletons)
            if (!p.hasSkeleton(s)) missing.push_back(where + "skeleton file " + s);
        // Tracks are accepted too: PlayEffect("play_bgm1") lands in music through the first pass
        // and in sounds through the second, and would otherwise be reported as a missing sound.
        for (const auto& s : n.sounds)
            if (!p.sounds.count(s) && !p.music.count(s)) missing.push_back(where + "sound " + s);
        for (const auto& s : n.music)
            if (!p.music.count(s)) missing.push_back(where + "music " + s);
    }
    // A folder without sources would have no missing names and pass, so at least one file must
    // have been scanned.
    EXPECT_GT(files, 0u);
    for (const auto& m : missing)
        ADD_FAILURE() << m << " is in no manifest under assets/manifest/";
}

// The help table names its pictures by number: "help_" + two digits + ".png",
// frames of the help sheet.
TEST(AssetNames, EveryHelpPictureOfTheHelpTableIsAHelpFrame) {
    const fs::path table = fs::path(VELLORA_SOURCE_ROOT) / "content" / "data" / "howto.csv";
    std::string text;
    // GTEST_SKIP returns from the test, so without the table nothing below runs and the test
    // counts as skipped, not failed.
    if (!assetgen::readTextFile(table, text)) GTEST_SKIP() << "no help table yet";
    std::set<std::string> helpFrames;
    // The loop binds to a member of the returned temporary, which keeps the whole manifest alive
    // until the loop ends.
    for (const auto& s : projectManifest().sheets)
        if (s.plist == "pack/pack_help.plist")
            for (const auto& f : s.frames)
                helpFrames.insert(f.name);
    std::istringstream in(text);
    std::string line;
    // Rows are counted from 1, so the number in a failure message is the line in the csv file.
    for (int row = 1; std::getline(in, line); ++row) {
        if (row <= 2) continue;  // column names, then the table's note
        std::vector<std::string> cells;
        std::istringstream ls(line);
        for (std::string c; std::getline(ls, c, ';');)
            cells.push_back(c);
        // The length is tested first, so a blank or short row is skipped before its second and
        // third cells are read.
        if (cells.size() < 3 || cells[1] != "1") continue;
        char name[32];
        // The number is padded to two digits, so "7" becomes "help_07.png". atoi gives 0 for text
        // that is no number, which leads to "help_00.png", and snprintf stays within the 32 bytes.
        std::snprintf(name, sizeof name, "help_%02d.png", std::atoi(cells[2].c_str()));
        EXPECT_TRUE(helpFrames.count(name)) << "howto.csv:" << row << ": " << name;
    }
}

}  // namespace

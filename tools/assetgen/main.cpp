// vellora-assetgen --manifest DIR --out DIR [--jobs N]
//
// Draws every sprite frame and single image, renders the bitmap fonts,
// synthesises the sounds, writes the skeletons and the font map. Exit 0 on
// success, 1 on a manifest error (printed as file:line: message), 2 on bad
// usage.
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/assetgen/BitmapFont.h"
#include "tools/assetgen/FontMap.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Recipes.h"
#include "tools/assetgen/Sheet.h"
#include "tools/assetgen/Skeleton.h"
#include "tools/assetgen/Synth.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// The font whose first installed file labels the placeholders.
const char* kLabelFont = "fonts/NanumGothicExtraBold.ttf";

// Returns the exit code, so that main can end with "return usage()".
int usage() {
    std::fprintf(stderr, "usage: vellora-assetgen --manifest DIR --out DIR [--jobs N]\n");
    return 2;
}

// Worker threads report through add, which takes the lock. main reads list directly, which is
// sound only while no workers run: before runJobs or after it has returned.
struct Errors {
    std::mutex m;
    std::vector<std::string> list;
    void add(const std::string& where, const std::string& what) {
        std::lock_guard<std::mutex> lock(m);
        list.push_back(where + ": " + what);
    }
};

// The atomic counter hands each index to exactly one thread, in no fixed finishing order. The
// caller works too, so threads = 1 starts no extra thread. Returning means that the jobs are done.
// A job must not throw, since an exception leaving a pool thread ends the program, and must not
// change the vector.
void runJobs(std::vector<std::function<void()>>& jobs, unsigned threads) {
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++)
            jobs[i]();
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (auto& t : pool)
        t.join();
}

// The arguments that name frames a recipe draws, and the names they hold
// ("n_red" is the frame "n_red.png"; "." and "/" lay out a help board).
constexpr const char* kFrameArgs[] = {"board", "result", "show", "after"};
// "n_red . n_blue.png /" gives "n_red.png" and "n_blue.png".
std::vector<std::string> frameNames(const std::string& value) {
    std::vector<std::string> out;
    std::istringstream in(value);
    for (std::string w; in >> w;)
        if (w != "." && w != "/")
            out.push_back(w.size() > 4 && w.compare(w.size() - 4, 4, ".png") == 0 ? w : w + ".png");
    return out;
}

// A directory that already exists is not an error.
bool ensureParent(const fs::path& p) {
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    return !ec;
}

}  // namespace

// Runs in phases: read the options, load the manifest and check it as a whole, render in parallel,
// write the sheets, then report. Manifest mistakes are gathered rather than stopping at the first,
// and nothing is written while there are some.
int main(int argc, char** argv) {
    std::string manifestDir, outDir;
    // hardware_concurrency may return 0 when the count is unknown, hence the lower limit of 1.
    unsigned jobsWanted = std::max(1u, std::thread::hardware_concurrency());
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Each option takes a value, so an argument in last place without one is a usage error,
        // whatever it says.
        if (i + 1 >= argc) return usage();
        if (a == "--manifest")
            manifestDir = argv[++i];
        else if (a == "--out")
            outDir = argv[++i];
        else if (a == "--jobs")
            jobsWanted = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        else
            return usage();
    }
    if (manifestDir.empty() || outDir.empty()) return usage();
    const auto started = std::chrono::steady_clock::now();

    Manifest m = loadManifest(manifestDir);
    Errors errors;
    for (const auto& e : m.errors)
        errors.add(e.where, e.message);
    // Unknown kinds are caught here, so that a typing mistake shows up before time goes into
    // drawing.
    for (const auto& s : m.sheets)
        for (const auto& f : s.frames)
            if (!findRecipe(f.kind)) errors.add(f.where(), "unknown kind '" + f.kind + "'");
    for (const auto& f : m.images)
        if (!findRecipe(f.kind)) errors.add(f.where(), "unknown kind '" + f.kind + "'");
    for (const auto& s : m.skeletons) {
        if (!isSkeletonRig(s.kind)) errors.add(s.where(), "unknown skeleton rig '" + s.kind + "'");
        if (s.arg("atlas").empty()) errors.add(s.where(), "a skeleton needs atlas=FILE");
    }

    // Missing files and uncovered scripts are only warnings, because another file of the same font
    // may stand in. It becomes an error below, when a font entry has no installed file left at
    // all.
    const auto fonts = resolveFontMap(m.fontmap);
    for (const auto& c : fonts) {
        for (const auto& missing : c.missing)
            std::fprintf(stderr, "assetgen: warning: %s: font file %s is not installed\n", c.gameName.c_str(),
                         missing.c_str());
        for (const auto& script : uncoveredScripts(c))
            std::fprintf(stderr, "assetgen: warning: %s: no installed font shows %s\n", c.gameName.c_str(),
                         script.c_str());
    }
    for (const auto& f : m.fonts)
        if (primaryFont(fonts, f.arg("font")).empty())
            errors.add(f.where(), "no installed font file for '" + f.arg("font") + "' in the font map");

    // Every particle texture the effect code names must be a frame.
    // Frame-sheet emitters draw every frame from one texture: `sheet` must hold them all.
    std::map<std::string, std::string> sheetOf;
    // Maps each frame name to its sheet's plist; if two sheets hold the same name, the later one
    // counts.
    for (const auto& s : m.sheets)
        for (const auto& f : s.frames)
            sheetOf[f.name] = s.plist;
    for (const auto& p : m.particles)
        for (const auto& [k, v] : p.args) {
            if (k != "texture") continue;
            // An emitter with sheet=A whose texture lies in sheet B is reported with both names;
            // without `sheet` it is enough that some sheet holds the frame.
            const auto it = sheetOf.find(v);
            if (it == sheetOf.end())
                errors.add(p.where(), "texture frame '" + v + "' is in no sheet");
            else if (p.has("sheet") && it->second != p.arg("sheet"))
                errors.add(p.where(),
                           "texture frame '" + v + "' is in " + it->second + ", not " + p.arg("sheet"));
        }

    // A picture drawn from other frames names only frames that exist.
    const FrameIndex frameIndex = indexFrames(m);
    // Used for sheet frames and single images alike, since both may draw other frames.
    auto checkDrawn = [&](const ManifestEntry& e) {
        for (const char* key : kFrameArgs)
            for (const std::string& name : frameNames(e.arg(key)))
                if (!frameIndex.count(name))
                    errors.add(e.where(), "no frame '" + name + "' to draw (" + key + ")");
    };
    for (const auto& s : m.sheets)
        for (const auto& f : s.frames)
            checkDrawn(f);
    for (const auto& f : m.images)
        checkDrawn(f);

    if (!errors.list.empty()) {
        // Sorted so that the output does not depend on the order in which problems were found.
        std::sort(errors.list.begin(), errors.list.end());
        for (const auto& e : errors.list)
            std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }

    // Set before the first worker starts and cleared after the last has finished, so it does not
    // change while pictures are drawn.
    setLabelFontFile(primaryFont(fonts, kLabelFont));

    // The outer vector is sized here and each inner one below, before a job runs. No storage moves
    // while threads write, and each job fills only its own slot, so the frames need no lock.
    std::vector<std::vector<SheetFrame>> sheetFrames(m.sheets.size());
    std::vector<std::function<void()>> jobs;
    for (size_t si = 0; si < m.sheets.size(); ++si) {
        sheetFrames[si].resize(m.sheets[si].frames.size());
        for (size_t fi = 0; fi < m.sheets[si].frames.size(); ++fi)
            jobs.push_back([&, si, fi] {
                // si and fi are captured by value because the loops have ended by the time the job
                // runs.
                const ManifestEntry& e = m.sheets[si].frames[fi];
                std::string err;
                sheetFrames[si][fi].name = e.name;
                if (!renderEntry(e, sheetFrames[si][fi].image, err, &frameIndex)) errors.add(e.where(), err);
            });
    }
    for (const auto& e : m.images)
        jobs.push_back([&] {
            // Here e refers to the manifest's own entry, which outlives the jobs, so capturing it
            // by reference is enough.
            Image img;
            std::string err;
            const fs::path out = fs::path(outDir) / e.name;
            // The steps run in this order and stop at the first failure. ensureParent gives no
            // message, so an empty err gets a general one.
            if (!renderEntry(e, img, err, &frameIndex) || !ensureParent(out) ||
                !writePng(out.string(), img, err))
                errors.add(e.where(), err.empty() ? "cannot write " + out.string() : err);
        });
    for (const auto& e : m.fonts)
        jobs.push_back([&] {
            std::string err;
            if (!writeBitmapFont(e, primaryFont(fonts, e.arg("font")), outDir, err))
                errors.add(e.where(), err);
        });
    for (const auto& e : m.skeletons)
        jobs.push_back([&] {
            // The page, the atlas and the skeleton of one entry are written in a single job, so
            // their order holds whatever the other threads do.
            std::string err;
            if (!writeSkeleton(e, outDir, err)) errors.add(e.where(), err);
        });
    for (const auto& e : m.sounds)
        jobs.push_back([&] {
            std::vector<float> samples;
            std::string err;
            const fs::path out = fs::path(outDir) / e.name;
            if (!synthesize(e, samples, err) || !ensureParent(out) || !writeSound(out.string(), samples, err))
                errors.add(e.where(), err);
        });
    // Sheets have to wait for this to return, because each needs the finished pictures of its
    // frames.
    runJobs(jobs, jobsWanted);

    jobs.clear();
    // A failed frame would leave a hole in its sheet, so one error of whatever kind holds back
    // every sheet. Images, fonts, sounds and skeletons that succeeded are already on disk by now.
    if (errors.list.empty()) {
        for (size_t si = 0; si < m.sheets.size(); ++si)
            jobs.push_back([&, si] {
                std::string err;
                if (!writeSheet(outDir, m.sheets[si].plist, sheetFrames[si], err))
                    errors.add(m.sheets[si].plist, err);
            });
        runJobs(jobs, jobsWanted);
    }
    std::string err;
    // The font map is written even after failed jobs; the exit code is still 1 then.
    if (!writeFontMap(fonts, outDir, err)) errors.add("fonts/fontmap.txt", err);

    setLabelFontFile("");
    // Frees Cairo's caches so that memory checkers do not count them as leaks. It is allowed only
    // when no Cairo object is in use, hence after the workers have ended and the label font is
    // cleared.
    cairo_debug_reset_static_data();

    if (!errors.list.empty()) {
        // Jobs finish in a different order from run to run; sorting keeps the messages steady.
        std::sort(errors.list.begin(), errors.list.end());
        for (const auto& e : errors.list)
            std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    size_t frames = 0;
    for (const auto& s : m.sheets)
        frames += s.frames.size();
    // The time counts from the end of option parsing, so loading and checking the manifest are
    // included.
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "assetgen: %zu frames in %zu sheets, %zu images, %zu fonts, %zu sounds, %zu skeletons in %.1f s\n",
        frames, m.sheets.size(), m.images.size(), m.fonts.size(), m.sounds.size(), m.skeletons.size(), secs);
    return 0;
}

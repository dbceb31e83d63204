// Reader for the asset manifests under assets/manifest/. Header-only so that
// the name tests read the manifests exactly as the generator does.
//
// A manifest line is: NAME KIND [WxH] [key=value ...]; "#" starts a comment
// line. A name or value holding blanks is written in double quotes.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace assetgen {

// One accepted manifest line and where it came from. args keeps the written order and repeated
// keys, which resolveFontMap relies on to read several file=... values as a fallback order.
struct ManifestEntry {
    std::string file;
    int line = 0;
    std::string name;
    std::string kind;
    // Both sizes stay 0 when the line gives none; an accepted size is at least 1.
    int width = 0;
    int height = 0;
    std::vector<std::pair<std::string, std::string>> args;

    bool has(const std::string& key) const {
        return std::any_of(args.begin(), args.end(), [&](const auto& a) { return a.first == key; });
    }
    // Returns the first value of a repeated key. An absent key and one with an empty value look
    // alike under the default fallback; has tells them apart.
    std::string arg(const std::string& key, const std::string& fallback = "") const {
        for (const auto& [k, v] : args)
            if (k == key) return v;
        return fallback;
    }
    double num(const std::string& key, double fallback) const {
        const std::string v = arg(key);
        if (v.empty()) return fallback;
        char* end = nullptr;
        const double d = std::strtod(v.c_str(), &end);
        // The whole value must be a number: "1.5" is taken, while "12px" gives the fallback.
        return (end && *end == '\0') ? d : fallback;
    }
    std::string where() const { return file + ":" + std::to_string(line); }
};

struct ManifestError {
    std::string where;
    std::string message;
};

struct Sheet {
    std::string plist;  // "pack/pack_play.plist"
    std::vector<ManifestEntry> frames;
};

// Everything read from one manifest folder. Problems are gathered in errors while loading goes on,
// so the other lists may be incomplete whenever errors is not empty.
struct Manifest {
    std::vector<Sheet> sheets;
    std::vector<ManifestEntry> images;
    std::vector<ManifestEntry> fonts;
    std::vector<ManifestEntry> sounds;
    std::vector<ManifestEntry> fontmap;
    std::vector<ManifestEntry> particles;
    std::vector<ManifestEntry> skeletons;
    std::vector<ManifestEntry> pending;
    std::vector<ManifestError> errors;
};

namespace detail {

// Splits on blanks; a double-quoted run is one token (quotes removed), also
// after "key=".
inline bool tokenize(const std::string& line, std::vector<std::string>& out) {
    out.clear();
    std::string cur;
    // inToken is kept apart from cur so that a quoted empty string still yields a token, though
    // cur is empty.
    bool inToken = false, quoted = false;
    for (char c : line) {
        if (quoted) {
            if (c == '"')
                quoted = false;
            else
                cur += c;
        } else if (c == '"') {
            // A quote may open in the middle of a token, so key="a b" becomes the single token
            // key=a b. There is no escape for a quote character.
            quoted = true;
            inToken = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inToken) out.push_back(cur);
            cur.clear();
            inToken = false;
        } else {
            cur += c;
            inToken = true;
        }
    }
    if (inToken) out.push_back(cur);
    return !quoted;
}

// Accepts digits, one "x" and digits: "64x32" gives 64 and 32, while "x32", "64x" and "6x4x2"
// fail. Each side must be from 1 to 4096.
inline bool parseSize(const std::string& t, int& w, int& h) {
    const auto x = t.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= t.size()) return false;
    for (size_t i = 0; i < t.size(); ++i)
        if (i != x && (t[i] < '0' || t[i] > '9')) return false;
    // Both outputs are written before the range test, so a rejected size may leave them changed;
    // parseManifestText drops the entry in that case.
    w = std::atoi(t.substr(0, x).c_str());
    h = std::atoi(t.substr(x + 1).c_str());
    return w > 0 && h > 0 && w <= 4096 && h <= 4096;
}

}  // namespace detail

// Parses one manifest text. Every bad line adds an error and is skipped.
inline void parseManifestText(const std::string& text, const std::string& fileLabel,
                              std::vector<ManifestEntry>& entries, std::vector<ManifestError>& errors) {
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> tokens;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        const auto first = line.find_first_not_of(" \t\r");
        // "#" marks a comment just as the first non-blank character; further along it is ordinary
        // text.
        if (first == std::string::npos || line[first] == '#') continue;
        const std::string where = fileLabel + ":" + std::to_string(lineNo);
        if (!detail::tokenize(line, tokens)) {
            errors.push_back({where, "unclosed quote"});
            continue;
        }
        if (tokens.size() < 2) {
            errors.push_back({where, "expected a name and a kind"});
            continue;
        }
        ManifestEntry e;
        e.file = fileLabel;
        e.line = lineNo;
        e.name = tokens[0];
        e.kind = tokens[1];
        bool ok = true;
        for (size_t i = 2; i < tokens.size() && ok; ++i) {
            const std::string& t = tokens[i];
            const auto eq = t.find('=');
            // Splits at the first "=", so a value may hold more of them. A token starting with "="
            // has no key and is reported below, as is a second size, since width is already set by
            // then.
            if (eq != std::string::npos && eq > 0) {
                e.args.emplace_back(t.substr(0, eq), t.substr(eq + 1));
            } else if (e.width == 0 && detail::parseSize(t, e.width, e.height)) {
            } else {
                errors.push_back({where, "unexpected '" + t + "' (want WxH or key=value)"});
                ok = false;
            }
        }
        // The first bad token ends the line, so it adds one error and no entry.
        if (ok) entries.push_back(std::move(e));
    }
}

inline bool readTextFile(const std::filesystem::path& p, std::string& out) {
    std::ifstream f(p, std::ios::binary);
    if (!f) return false;
    std::ostringstream ss;
    ss << f.rdbuf();
    out = ss.str();
    return true;
}

// Loads every manifest of the folder: sheets/<sheet>.txt (one per sprite
// sheet "pack/<sheet>.plist"), images.txt, fonts.txt, sounds.txt,
// fontmap.txt, particles.txt, skeletons.txt and pending.txt. Names must be unique within
// each group and across all sheets.
inline Manifest loadManifest(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    Manifest m;
    // Appends one file's entries to a group. A missing file is an error when required; otherwise
    // the group just stays empty.
    auto load = [&](const fs::path& p, std::vector<ManifestEntry>& into, bool required) {
        std::string text;
        if (!readTextFile(p, text)) {
            if (required) m.errors.push_back({p.string(), "cannot read manifest"});
            return;
        }
        parseManifestText(text, p.string(), into, m.errors);
    };
    std::vector<fs::path> sheetFiles;
    std::error_code ec;
    // With ec, a sheets folder that cannot be opened gives an empty loop and the error below
    // instead of an exception.
    for (const auto& de : fs::directory_iterator(dir / "sheets", ec))
        if (de.path().extension() == ".txt") sheetFiles.push_back(de.path());
    if (ec) m.errors.push_back({(dir / "sheets").string(), "cannot list sheet manifests"});
    // Directory order is unspecified; sorting gives the same sheet order on each run.
    std::sort(sheetFiles.begin(), sheetFiles.end());
    for (const auto& p : sheetFiles) {
        Sheet s;
        s.plist = "pack/" + p.stem().string() + ".plist";
        load(p, s.frames, true);
        m.sheets.push_back(std::move(s));
    }
    load(dir / "images.txt", m.images, true);
    load(dir / "fonts.txt", m.fonts, true);
    load(dir / "sounds.txt", m.sounds, true);
    load(dir / "fontmap.txt", m.fontmap, true);
    load(dir / "particles.txt", m.particles, false);
    load(dir / "skeletons.txt", m.skeletons, false);
    load(dir / "pending.txt", m.pending, false);

    // Works on a copied list of pointers, so sorting by name leaves the manifest's own order
    // alone. Equal names end up side by side, and three of them give two errors.
    auto checkUnique = [&](std::vector<const ManifestEntry*> list, const char* what) {
        std::sort(list.begin(), list.end(), [](auto a, auto b) { return a->name < b->name; });
        for (size_t i = 1; i < list.size(); ++i)
            if (list[i]->name == list[i - 1]->name)
                m.errors.push_back({list[i]->where(), std::string("duplicate ") + what + " '" +
                                                          list[i]->name + "' (first at " +
                                                          list[i - 1]->where() + ")"});
    };
    // The pointers lead into the manifest's vectors, which must not grow from here on; the checks
    // add to errors alone.
    std::vector<const ManifestEntry*> frames;
    for (const auto& s : m.sheets)
        for (const auto& f : s.frames)
            frames.push_back(&f);
    checkUnique(frames, "frame");
    // Each group is checked by itself, so an image and a sound may share a name.
    for (auto* group : {&m.images, &m.fonts, &m.sounds, &m.fontmap, &m.particles, &m.skeletons}) {
        std::vector<const ManifestEntry*> list;
        for (const auto& e : *group)
            list.push_back(&e);
        checkUnique(list, "entry");
    }
    return m;
}

}  // namespace assetgen

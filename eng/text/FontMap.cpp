/*
 * Turns font names into ordered lists of font files. A tab-separated text is parsed into m_entries
 * on first use, and chain() builds a list from it once per name and keeps that in m_chains.
 * generation() and chain() both go through ensureLoaded(), which reads the asset map again when
 * the search paths have changed. Loading or resetting drops both maps, so a reference from chain()
 * holds only until then.
 */
#include "eng/text/FontMap.h"

#include <algorithm>

#include "eng/platform/FileUtils.h"

namespace eng {

namespace {

std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

}  // namespace

FontMap& FontMap::instance() {
    static FontMap map;
    return map;
}

// Loading comes first, so a changed search path raises the number before it is returned.
uint64_t FontMap::generation() {
    ensureLoaded();
    return m_generation;
}

void FontMap::reset() {
    ++m_generation;
    m_loaded = false;
    m_fromText = false;
    m_loadedFor.clear();
    m_entries.clear();
    m_chains.clear();
}

void FontMap::loadFromText(std::string_view text) {
    m_entries.clear();
    m_chains.clear();
    m_loaded = true;
    m_fromText = true;
    ++m_generation;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (trim(line).empty() || trim(line).front() == '#') continue;
        std::vector<std::string> fields;
        while (true) {
            const size_t tab = line.find('\t');
            const std::string_view field = trim(line.substr(0, tab));
            // Empty fields are dropped, so a name, two tabs and "a.ttf" still give a name and one
            // file.
            if (!field.empty()) fields.emplace_back(field);
            if (tab == std::string_view::npos) break;
            line.remove_prefix(tab + 1);
        }
        // A name without any file says nothing; the first line of a name wins.
        if (fields.size() < 2 || m_entries.count(fields[0])) continue;
        m_entries.emplace(fields[0], std::vector<std::string>(fields.begin() + 1, fields.end()));
    }
}

void FontMap::ensureLoaded() {
    const auto& paths = FileUtils::instance().searchPaths();
    // A map given as text stays; one read from the assets follows a change of asset root.
    if (m_loaded && (m_fromText || paths == m_loadedFor)) return;
    loadFromText(FileUtils::instance().getStringFromFile(kMapAsset));
    // loadFromText() has just marked the map as given text; without this, a later change of search
    // paths would go unnoticed.
    m_fromText = false;
    m_loadedFor = paths;
}

const std::vector<std::string>& FontMap::chain(const std::string& name) {
    ensureLoaded();
    if (auto it = m_chains.find(name); it != m_chains.end()) return it->second;
    std::vector<std::string> files;
    const auto add = [&files](const std::string& file) {
        if (!file.empty() && std::find(files.begin(), files.end(), file) == files.end())
            files.push_back(file);
    };
    auto& fu = FileUtils::instance();
    if (auto it = m_entries.find(name); it != m_entries.end()) {
        for (const auto& file : it->second) {
            const std::string full = fu.fullPathForFilename(file);
            add(full.empty() ? file : full);
        }
    } else {
        add(fu.fullPathForFilename(name));
    }
    // add() drops repeats, so a chain that already lists this file keeps it at its earlier place.
    add(kLastResort);
    return m_chains.emplace(name, std::move(files)).first->second;
}

}  // namespace eng

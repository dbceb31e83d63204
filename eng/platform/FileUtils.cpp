/*
 * Finds asset files by name, reads them whole and picks the folder for saved data. Reads go
 * through resolveForReading, which tries the search roots in order and logs a missing name, and
 * then through readWhole, which gives an empty result for anything it cannot read. The single
 * instance holds the roots, a counter that moves when they change, and the writable folder. None
 * of this is locked, so calls that change it must not overlap with others.
 */
#include "eng/platform/FileUtils.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "eng/base/Log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// An empty path stays empty: as a search root it leaves the name relative to the current folder,
// where a lone "/" would point at the filesystem root.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

// stat on the string itself: no filesystem::path copy for a check made per sound.
bool isRegularFile(const std::string& path) {
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The pointer belongs to the environment or to getpwuid's static storage, so copy the text before
// either can change. An empty HOME counts as unset.
const char* homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return "/tmp";
}

// Into out, whose buffer is kept: the folder is worked out from the environment at every call.
void defaultWritablePath(std::string& out) {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const bool useXdg = xdg != nullptr && xdg[0] == '/';
    // With HOME at /home/u and no XDG_DATA_HOME the result is /home/u/.local/share/vellora/; with
    // XDG_DATA_HOME at /data it is /data/vellora/.
    out.assign(useXdg ? xdg : homeFolder());
    if (out.empty() || out.back() != '/') out.push_back('/');
    out.append(useXdg ? "vellora/" : ".local/share/vellora/");
}

template <typename Container>
Container readWhole(const std::string& path, size_t maxBytes = SIZE_MAX) {
    Container out;
    if (!isRegularFile(path)) return out;
    std::ifstream in(path, std::ios::binary);
    if (!in) return out;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // tellg gives -1 on failure, so this covers an unreadable size as well as an empty file, and
    // the cast to size_t below cannot wrap.
    if (size <= 0) return out;
    size = static_cast<std::streamoff>(std::min(static_cast<size_t>(size), maxBytes));
    in.seekg(0, std::ios::beg);
    out.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), size);
    // A short read (file shrank meanwhile) keeps only what arrived.
    out.resize(static_cast<size_t>(in.gcount()));
    return out;
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils files;
    return files;
}

void FileUtils::resetForTests() {
    m_searchPaths.clear();
    ++m_searchGeneration;
    m_writablePath.clear();
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    m_searchPaths.clear();
    ++m_searchGeneration;
    for (auto& path : paths)
        addSearchPath(path);
}

void FileUtils::addSearchPath(const std::string& path) {
    m_searchPaths.push_back(withTrailingSlash(path));
    ++m_searchGeneration;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    std::string path;
    fullPathForFilename(name, path);
    return path;
}

// name and out must be different strings, because out is cleared before name is read.
bool FileUtils::fullPathForFilename(const std::string& name, std::string& out) const {
    out.clear();
    if (name.empty()) return false;
    if (name.front() == '/' || m_searchPaths.empty()) {
        if (!isRegularFile(name)) return false;
        out.assign(name);
        return true;
    }
    for (const auto& root : m_searchPaths) {
        out.assign(root).append(name);
        if (isRegularFile(out)) return true;
    }
    out.clear();
    return false;
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    return readWhole<std::vector<uint8_t>>(resolveForReading(name));
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name, size_t maxBytes) const {
    return readWhole<std::vector<uint8_t>>(resolveForReading(name), maxBytes);
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    return readWhole<std::string>(resolveForReading(name));
}

std::string FileUtils::resolveForReading(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty() && firstReport("file " + name)) log("file not found: %s", name.c_str());
    return path;
}

const std::string& FileUtils::getWritablePath() const {
    if (m_writablePath.empty()) defaultWritablePath(m_defaultWritablePath);
    const std::string& path = m_writablePath.empty() ? m_defaultWritablePath : m_writablePath;
    // Checked on each call, so a folder deleted while running is made again. A failed creation is
    // swallowed in ec and the path is returned all the same, so callers must check their own
    // writes.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::error_code ec;
        fs::create_directories(path, ec);
    }
    return path;
}

// An empty path brings back the default folder, since getWritablePath takes empty to mean unset.
void FileUtils::setWritablePath(const std::string& path) { m_writablePath = withTrailingSlash(path); }

}  // namespace eng

#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Asset and writable-folder access. Asset names are relative ("data/setting.aw")
// and resolve through the search paths in order: the asset root first, then an
// override folder. Absolute paths are used as they stand.
class FileUtils {
public:
    static FileUtils& instance();

    // Forgets search paths and the writable folder (a fresh engine per test).
    void resetForTests();

    // Each path is kept with a trailing "/"; empty entries mean the current folder.
    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& searchPaths() const { return m_searchPaths; }
    // Changes whenever the search paths do: a cache of resolved names is good while it holds.
    uint64_t searchGeneration() const { return m_searchGeneration; }

    // Full path of the first search path holding the file; "" when none does.
    std::string fullPathForFilename(const std::string& name) const;
    // The same into `out`, whose buffer is reused: no allocation once it has grown to the
    // longest path. False (and `out` empty) when no search path holds the file.
    bool fullPathForFilename(const std::string& name, std::string& out) const;
    bool isFileExist(const std::string& name) const;

    // Whole file content; empty when the file is missing (logged) or empty.
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    // At most the first maxBytes of the file.
    std::vector<uint8_t> getDataFromFile(const std::string& name, size_t maxBytes) const;
    std::string getStringFromFile(const std::string& name) const;

    // The folder for the save file, always ending in "/" and made again whenever it is missing.
    // Set explicitly (harness, --save-dir), else $XDG_DATA_HOME/vellora/ or
    // ~/.local/share/vellora/. A call that finds the folder there allocates nothing: saves ask
    // for it every time.
    const std::string& getWritablePath() const;
    void setWritablePath(const std::string& path);

private:
    // The full path, or "" with a log line the first time a name is missing: a missing file is
    // never silent, and never repeated.
    std::string resolveForReading(const std::string& name) const;

    std::vector<std::string> m_searchPaths;
    uint64_t m_searchGeneration = 0;
    mutable std::string m_defaultWritablePath;
    std::string m_writablePath;
};

}  // namespace eng

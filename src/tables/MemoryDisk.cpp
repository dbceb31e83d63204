#include "tables/MemoryDisk.h"

namespace savefile {

bool MemoryDisk::Find(const std::string& path, std::string* bytes) {
    if (const auto it = m_files.find(path); it != m_files.end()) {
        if (it->second && bytes) *bytes = *it->second;
        return it->second.has_value();
    }
    if (!bytes) return m_below.exists(path);
    return m_below.read(path, *bytes) == ReadResult::Ok;
}

bool MemoryDisk::FolderExists(const std::string& path) { return m_below.exists(folderOf(path)); }

ReadResult MemoryDisk::read(const std::string& path, std::string& out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    out.clear();
    if (const auto it = m_files.find(path); it != m_files.end()) {
        if (!it->second) return ReadResult::Missing;
        out = *it->second;
        return ReadResult::Ok;
    }
    return m_below.read(path, out);
}

bool MemoryDisk::writeSynced(const std::string& path, const std::string& bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!FolderExists(path)) return false;
    m_files[path] = bytes;
    return true;
}

bool MemoryDisk::rename(const std::string& from, const std::string& to) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string bytes;
    if (!Find(from, &bytes) || !FolderExists(to)) return false;
    if (from == to) return true;
    m_files[to] = std::move(bytes);
    m_files[from] = std::nullopt;
    return true;
}

bool MemoryDisk::link(const std::string& from, const std::string& to) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string bytes;
    // As link(2): the new name must be free.
    if (!Find(from, &bytes) || Find(to, nullptr) || !FolderExists(to)) return false;
    m_files[to] = std::move(bytes);
    return true;
}

bool MemoryDisk::remove(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_files[path] = std::nullopt;
    return true;
}

bool MemoryDisk::exists(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Find(path, nullptr);
}

bool MemoryDisk::syncFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_below.exists(folder);
}

}  // namespace savefile

/*
 * Layers an in-memory map of files over another disk: a lookup tries the map first and falls
 * through to the disk below when the path has no entry. The public operations take the mutex and
 * then use the private helpers, which expect it to be held. The mutex is not recursive, so a
 * public operation must not call another one.
 */
#include "tables/MemoryDisk.h"

#include <utility>

namespace savefile {

// The pointer stays good while other entries are added, since a std::map does not move its
// elements. CopyInto and rename rely on that.
MemoryDisk::Entry* MemoryDisk::Here(const std::string& path) {
    const auto it = m_files.find(path);
    return it == m_files.end() ? nullptr : &it->second;
}

bool MemoryDisk::Present(const std::string& path) {
    if (const Entry* entry = Here(path)) return entry->present;
    return m_below.exists(path);
}

bool MemoryDisk::CopyInto(const std::string& from, const std::string& to) {
    if (const Entry* source = Here(from)) {
        if (!source->present) return false;
        Entry& target = m_files[to];
        // Copying a file onto itself needs no work, and the guard leaves its bytes alone.
        if (&target != source) target.bytes.assign(source->bytes);
        target.present = true;
        return true;
    }
    // Noted before the next line, which makes an entry and would turn every answer into yes.
    const bool known = Here(to) != nullptr;
    Entry& target = m_files[to];
    if (m_below.read(from, target.bytes) == ReadResult::Ok) {
        target.present = true;
        return true;
    }
    // A failed read leaves to as it was seen: a new entry would hide what is below.
    if (!known) m_files.erase(to);
    return false;
}

// Cuts the folder out as folderOf does, but into a kept buffer: "a/b.dat" gives "a", "/b.dat"
// gives "/" and "b.dat" gives ".".
bool MemoryDisk::FolderExists(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        m_folder.assign(".");
    else if (slash == 0)
        m_folder.assign("/");
    else
        m_folder.assign(path, 0, slash);
    return m_below.exists(m_folder);
}

ReadResult MemoryDisk::read(const std::string& path, std::string& out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    out.clear();
    if (const Entry* entry = Here(path)) {
        if (!entry->present) return ReadResult::Missing;
        out.assign(entry->bytes);
        return ReadResult::Ok;
    }
    return m_below.read(path, out);
}

bool MemoryDisk::writeSynced(const std::string& path, const std::string& bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!FolderExists(path)) return false;
    Entry& entry = m_files[path];
    entry.bytes.assign(bytes);
    entry.present = true;
    return true;
}

bool MemoryDisk::rename(const std::string& from, const std::string& to) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Present(from) || !FolderExists(to)) return false;
    // Without this early return the last step would mark the file it has just renamed as removed.
    if (from == to) return true;
    if (Entry* source = Here(from)) {
        // The buffers trade places: the old file's becomes the source's, for its next write.
        Entry& target = m_files[to];
        std::swap(source->bytes, target.bytes);
        target.present = true;
    } else if (!CopyInto(from, to)) {
        return false;
    }
    // For a file that exists only below this makes a new entry, which hides it from later lookups.
    m_files[from].present = false;
    return true;
}

bool MemoryDisk::link(const std::string& from, const std::string& to) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // As link(2): the new name must be free.
    if (!Present(from) || Present(to) || !FolderExists(to)) return false;
    return CopyInto(from, to);
}

bool MemoryDisk::remove(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The entry is made even for an unknown path, because erasing or skipping it would let the
    // file below show again.
    m_files[path].present = false;
    return true;
}

bool MemoryDisk::exists(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Present(path);
}

// Nothing waits to be flushed, so the answer is only whether the folder exists below.
bool MemoryDisk::syncFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_below.exists(folder);
}

}  // namespace savefile

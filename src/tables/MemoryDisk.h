#pragma once
#include <map>
#include <mutex>
#include <string>

#include "tables/SaveFile.h"

namespace savefile {

// A save folder nobody keeps (the bot's attempts): every write stays in memory
// and nothing below changes. A file it has not written or removed reads as it
// is below, so a run sees the same files as on the real folder, without paying
// for a rename or a sync. Writes fail where the real folder would have no room
// for them: under a folder that does not exist below.
class MemoryDisk final : public Disk {
public:
    explicit MemoryDisk(Disk& below = Disk::real()) : m_below(below) {}

    ReadResult read(const std::string& path, std::string& out) override;
    bool writeSynced(const std::string& path, const std::string& bytes) override;
    bool rename(const std::string& from, const std::string& to) override;
    // A copy: a save never writes into a file in place once it has a second name.
    bool link(const std::string& from, const std::string& to) override;
    bool remove(const std::string& path) override;
    bool exists(const std::string& path) override;
    bool syncFolder(const std::string& folder) override;

private:
    // A file written or removed here (not present: removed, whatever is below). An entry keeps its
    // name and its buffer, so that the bot's saves, which write and rename the same few files again
    // and again, allocate nothing once each name has been written.
    struct Entry {
        bool present = false;
        std::string bytes;
    };

    // The entry of path, or null when this disk has neither written nor removed it.
    Entry* Here(const std::string& path);
    // A file at path as this disk sees it.
    bool Present(const std::string& path);
    // Copies the file at from into to's entry (made when missing); false when there is none at from.
    bool CopyInto(const std::string& from, const std::string& to);
    bool FolderExists(const std::string& path);

    Disk& m_below;
    std::mutex m_mutex;
    std::map<std::string, Entry> m_files;
    std::string m_folder;  // FolderExists' work buffer
};

}  // namespace savefile

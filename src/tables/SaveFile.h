#pragma once
#include <string>

namespace savefile {

enum class ReadResult { Ok, Missing, Failed };

// The file-system steps a save needs. Virtual so that a test can stop a write
// at any byte and look at what a crash there would leave on disk.
class Disk {
public:
    virtual ~Disk() = default;

    // The process-wide real file system.
    static Disk& real();

    virtual ReadResult read(const std::string& path, std::string& out);
    // Creates or truncates path, writes every byte, flushes and syncs the file.
    virtual bool writeSynced(const std::string& path, const std::string& bytes);
    virtual bool rename(const std::string& from, const std::string& to);
    // A second name for the same file; false where the file system has none.
    virtual bool link(const std::string& from, const std::string& to);
    // True also when nothing was there.
    virtual bool remove(const std::string& path);
    virtual bool exists(const std::string& path);
    virtual bool syncFolder(const std::string& folder);
};

// The folder a path names a file in ("." for a bare name).
std::string folderOf(const std::string& path);
std::string backupPath(const std::string& path);
// Where the backup is made before it takes its name; only a crash leaves one.
std::string backupTempPath(const std::string& path);

// Replaces path with bytes so that a crash at any point leaves a whole file
// under path, old or new. With keepBackup the file it replaces is kept as
// backupPath(path); when that fails the new file is written all the same,
// without a backup, and the failure logged.
// False when the new bytes may not be safe on disk; unless only the last
// step (syncing the folder) failed, path then still holds the old file.
bool writeAtomic(Disk& disk, const std::string& path, const std::string& bytes, bool keepBackup = true);

// The names a write of path uses beside it, kept by a caller that writes one file again and again
// (the save) so that a write makes no strings.
struct AtomicNames {
    std::string path;
    std::string temp;        // path + ".tmp"
    std::string backup;      // backupPath(path)
    std::string backupTemp;  // backupTempPath(path)
    std::string folder;      // folderOf(path)
    // The names of path; nothing is made again when they already are.
    void For(const std::string& file);
};
bool writeAtomic(Disk& disk, const AtomicNames& names, const std::string& bytes, bool keepBackup = true);

}  // namespace savefile

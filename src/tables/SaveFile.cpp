/*
 * Replaces a file without a moment at which its name is missing or holds half a file. The new
 * bytes go to a temporary file and are synced, the old file gets a second name as the backup, the
 * temporary file is renamed over the old one and the folder is synced. Each step goes through
 * Disk, whose base class makes the real system calls.
 */
#include "tables/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "eng/base/Log.h"

namespace savefile {

namespace {

// One write may take only part of the data: if 8192 of 10000 bytes go out, the next round sends
// the other 1808. A call interrupted by a signal is repeated.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

Disk& Disk::real() {
    static Disk disk;
    return disk;
}

ReadResult Disk::read(const std::string& path, std::string& out) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Only a file that does not exist counts as Missing; a refused permission, for example, is
    // Failed, so callers can tell a new player from an unreadable save.
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    char buffer[8192];
    ReadResult result = ReadResult::Ok;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            result = ReadResult::Failed;
            break;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    // A read that broke off halfway must not pass for a short file.
    if (result != ReadResult::Ok) out.clear();
    return result;
}

bool Disk::writeSynced(const std::string& path, const std::string& bytes) {
    // Truncation destroys the old content at once, so writeAtomic uses this on temporary names and
    // never on the save itself.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes.data(), bytes.size());
    ok = ok && ::fsync(fd) == 0;
    // A failed close can report a write error that came late.
    ok = ::close(fd) == 0 && ok;
    return ok;
}

bool Disk::rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool Disk::link(const std::string& from, const std::string& to) {
    return ::link(from.c_str(), to.c_str()) == 0;
}

bool Disk::remove(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

// Folders count too, and a failed stat for whatever reason reads as not there.
bool Disk::exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool Disk::syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string backupPath(const std::string& path) { return path + ".bak"; }

std::string backupTempPath(const std::string& path) { return backupPath(path) + ".tmp"; }

void AtomicNames::For(const std::string& file) {
    // The test of temp covers names never filled in: their path is empty and would equal an empty
    // file name.
    if (file == path && !temp.empty()) return;
    path = file;
    temp = file + ".tmp";
    backup = backupPath(file);
    backupTemp = backupTempPath(file);
    folder = folderOf(file);
}

namespace {

// The backup gets its name by a rename too, so a crash never leaves a
// half-copied backup in place of a good one.
bool keepAsBackup(Disk& disk, const AtomicNames& names) {
    // link fails when the new name is taken, so a leftover of an interrupted save has to go first.
    disk.remove(names.backupTemp);
    // A link is enough to keep the old content, because the save is replaced by a rename and not
    // written in place.
    bool kept = disk.link(names.path, names.backupTemp);
    // Where no link can be made, the old file is copied byte by byte instead.
    if (!kept) {
        std::string previous;
        kept =
            disk.read(names.path, previous) == ReadResult::Ok && disk.writeSynced(names.backupTemp, previous);
    }
    if (kept && disk.rename(names.backupTemp, names.backup)) return true;
    disk.remove(names.backupTemp);
    return false;
}

}  // namespace

bool writeAtomic(Disk& disk, const std::string& path, const std::string& bytes, bool keepBackup) {
    AtomicNames names;
    names.For(path);
    return writeAtomic(disk, names, bytes, keepBackup);
}

bool writeAtomic(Disk& disk, const AtomicNames& names, const std::string& bytes, bool keepBackup) {
    const std::string& path = names.path;
    // The data must be on disk before the rename; otherwise a crash could leave the save's name on
    // a file with missing content.
    if (!disk.writeSynced(names.temp, bytes)) {
        eng::logError("save: cannot write %s", names.temp.c_str());
        disk.remove(names.temp);
        return false;
    }
    // A backup that cannot be made costs the backup only: the new file is still written.
    if (keepBackup && disk.exists(path) && !keepAsBackup(disk, names))
        eng::logError("save: cannot keep %s as a backup; saving without one", path.c_str());
    // Until this rename succeeds the path still names the old file, so a failure only has the
    // temporary file to clean up.
    if (!disk.rename(names.temp, path)) {
        eng::logError("save: cannot replace %s", path.c_str());
        disk.remove(names.temp);
        return false;
    }
    // Syncing the file does not secure its new name; that entry belongs to the folder.
    if (!disk.syncFolder(names.folder)) {
        eng::logError("save: cannot sync the folder of %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace savefile

/*
 * Reads files whole, and replaces them by way of a synced temporary file and a rename. The written
 * bytes and the rename draw on one step budget shared by the whole process and guarded by a mutex.
 * Once a request exceeds that budget a flag latches, and later requests get nothing until the
 * budget is set again.
 */
#include "sdk/sim/SimFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>

namespace sdk::sim {

namespace {

std::mutex g_cutMutex;
long g_steps = -1;
bool g_cut = false;

// How many of `wanted` steps may still happen; the rest are cut.
size_t Allow(size_t wanted) {
    std::lock_guard<std::mutex> lock(g_cutMutex);
    if (g_cut) return 0;
    if (g_steps < 0) return wanted;
    // With 10 steps left, a request for 4 leaves 6, and a following request for 8 gets 6 and sets
    // the cut. Using up the budget exactly does not set it; the next request does.
    const size_t allowed = std::min(wanted, static_cast<size_t>(g_steps));
    g_steps -= static_cast<long>(allowed);
    if (allowed < wanted) g_cut = true;
    return allowed;
}

bool WriteSynced(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const size_t allowed = Allow(bytes.size());
    const char* data = bytes.data();
    size_t left = allowed;
    bool ok = true;
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) {
            data += n;
            left -= static_cast<size_t>(n);
        }
    }
    // A shortened allowance counts as failure even though its bytes were written, so a partial
    // temporary file is never renamed into place. The close on the next line runs whatever
    // happened before.
    ok = ok && allowed == bytes.size() && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    return ok;
}

}  // namespace

ReadOutcome ReadWhole(const std::string& path, std::string& out) {
    out.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Failed;
    char buffer[8192];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        out.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) out.clear();
    return failed ? ReadOutcome::Failed : ReadOutcome::Ok;
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".tmp";
    if (!WriteSynced(temp, bytes)) {
        // After a cut the temporary file stays, as a power cut would leave it; an ordinary failure
        // removes it.
        if (!WritesCutForTests()) ::unlink(temp.c_str());
        return false;
    }
    // The step is claimed before the rename, so a cut at this point leaves the old file under
    // path.
    if (Allow(1) != 1 || ::rename(temp.c_str(), path.c_str()) != 0) {
        if (!WritesCutForTests()) ::unlink(temp.c_str());
        return false;
    }
    return true;
}

void CutWritesForTests(long steps) {
    std::lock_guard<std::mutex> lock(g_cutMutex);
    g_steps = steps;
    g_cut = false;
}

bool WritesCutForTests() {
    std::lock_guard<std::mutex> lock(g_cutMutex);
    return g_cut;
}

}  // namespace sdk::sim

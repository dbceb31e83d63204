/*
 * Keeps a simulator's log file open for appending and supplies the loop time its lines carry.
 * Opening, closing, writing and the path all go through one mutex, so lines from different threads
 * do not mix, and a null file pointer stands for closed.
 */
#include "sdk/sim/SimLog.h"

#include <filesystem>
#include <system_error>

#include "eng/base/Log.h"
#include "eng/core/Engine.h"
#include "eng/platform/MainThreadQueue.h"
#include "sdk/sim/SimSettings.h"

namespace sdk::sim {

bool LogFile::Open() {
    // Close locks the same non-recursive mutex, so it has to finish before the lock is taken
    // below.
    Close();
    const std::string dir = simDir();
    std::error_code error;
    // The error_code overload does not throw for a failed creation; such a failure surfaces when
    // fopen cannot open the file.
    std::filesystem::create_directories(dir, error);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_path = dir + m_name;
    m_file = std::fopen(m_path.c_str(), "a");
    if (!m_file) eng::logError("vellora: cannot write the simulator log %s", m_path.c_str());
    return m_file != nullptr;
}

void LogFile::Close() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

bool LogFile::IsOpen() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_file != nullptr;
}

void LogFile::Write(std::string_view line) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_file) return;
    std::fwrite(line.data(), 1, line.size(), m_file);
    std::fputc('\n', m_file);
    std::fflush(m_file);
}

void LogFile::WriteStamped(const std::string& line) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_file) return;
    // At loop time 12.35 the line "signin ok" is written as "12.350 signin ok".
    std::fprintf(m_file, "%.3f %s\n", LoopNow(), line.c_str());
    std::fflush(m_file);
}

std::string LogFile::Path() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_path;
}

double LoopNow() {
    const eng::Engine* engine = eng::Engine::current();
    return engine ? engine->mainThreadQueue()->now() : 0.0;
}

std::string Stamp() {
    char text[32];
    // As WriteStamped writes it.
    std::snprintf(text, sizeof text, "%.3f", LoopNow());
    return text;
}

}  // namespace sdk::sim

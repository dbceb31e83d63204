#pragma once
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace sdk::sim {

// One simulator's log under `<save dir>/sim/`, appended line by line and
// flushed at once, so that a run that stops early keeps what it wrote. Any
// thread may write.
class LogFile {
public:
    explicit LogFile(std::string name) : m_name(std::move(name)) {}
    ~LogFile() { Close(); }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // (Re)opens the file under the current save folder, making the folder.
    // False, with one error line, when it cannot.
    bool Open();
    void Close();
    bool IsOpen() const;
    // Writes nothing while closed; takes a line in a buffer of the caller's without a string made for it.
    void Write(std::string_view line);
    // The line after the loop clock's stamp (Stamp() and a blank), written without a string made for it.
    void WriteStamped(const std::string& line);
    std::string Path() const;

private:
    std::string m_name;
    mutable std::mutex m_mutex;
    std::FILE* m_file = nullptr;
    std::string m_path;
};

// The engine's loop clock at the current frame (0 without an engine): the
// time a simulator's log line carries. Replays alike on the virtual clock.
double LoopNow();
// The same with millisecond digits ("12.350").
std::string Stamp();

}  // namespace sdk::sim

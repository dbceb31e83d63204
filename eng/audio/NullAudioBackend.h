#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory_resource>
#include <string>
#include <vector>

#include "eng/audio/AudioBackend.h"

namespace eng {

// Plays nothing but keeps the bookkeeping on the engine's clock: a sound
// lasts its length (read from a WAV file, else kDefaultLength) and finishes
// when update() has covered it. Every call is logged for tests, one line each:
//   open | close | load <path> | unload <path>
//   play <id> <path> loop=<0|1> volume=<v> | play refused <path>
//   stop <id> | pause <id> | resume <id> | volume <id> <v> | finished <id>
class NullAudioBackend : public AudioBackend {
public:
    static constexpr float kDefaultLength = 0.5f;

    bool open() override;
    void close() override;
    bool load(const std::string& path) override;
    void unload(const std::string& path) override;
    int play(const std::string& path, bool loop, float volume) override;
    void stop(int backendId) override;
    void pause(int backendId) override;
    void resume(int backendId) override;
    void setVolume(int backendId, float volume) override;
    bool isPlaying(int backendId) const override;
    void update(float dt) override;

    // Tests fix a sound's length in seconds, whatever the file holds.
    void setLength(const std::string& path, float seconds) { m_lengthOverrides[path] = seconds; }
    float lengthOf(const std::string& path);
    // The volume the backend was last given for a sound; -1 when unknown.
    float volumeOf(int backendId) const;

    const std::vector<std::string>& log() const { return m_log; }
    void clearLog() { m_log.clear(); }
    // On by default. The log grows with every call, so a long headless run or a
    // benchmark switches it off; nothing else changes.
    void setLogging(bool on) { m_logging = on; }

private:
    struct Sound {
        bool loop = false;
        bool paused = false;
        float volume = 1.0f;
        float length = kDefaultLength;
        double elapsed = 0.0;  // double: thousands of 1/60 s steps must not drift
    };

    void record(std::string line);

    bool m_open = false;
    bool m_logging = true;
    int m_nextId = 0;
    // Reuses the nodes of finished sounds.
    std::pmr::unsynchronized_pool_resource m_soundMemory;
    std::pmr::map<int, Sound> m_sounds{&m_soundMemory};
    std::map<std::string, float> m_lengths;  // the load cache
    std::map<std::string, float> m_lengthOverrides;
    static constexpr size_t kFinishRoom = 64;
    std::vector<int> m_finishedScratch;  // reused so a steady frame allocates nothing
    std::vector<std::string> m_log;
};

// Length in seconds of a PCM WAV file; a negative value when the file is no
// WAV this reader understands.
float wavLengthSeconds(const std::string& path);
// The same for the whole file's bytes in memory.
float wavLengthSeconds(const uint8_t* data, size_t size);

}  // namespace eng

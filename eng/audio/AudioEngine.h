#pragma once
#include <map>
#include <memory>
#include <memory_resource>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "eng/audio/AudioBackend.h"

namespace eng {

class NullAudioBackend;

enum class AudioState { Error = -1, Playing = 1, Paused = 2 };

// The game's one front to audio output. Starts its backend on first use
// (the null backend unless a window installed another), resolves asset names
// through FileUtils and keeps the ids, volumes and states of the sounds in play.
class AudioEngine {
public:
    static constexpr int kInvalidId = -1;
    static constexpr int kDefaultMaxInstances = 24;
    // The per-file limit mode that caps the volume of extra copies.
    static constexpr int kFileLimitCapVolume = 2;

    static AudioEngine& instance();
    // Ends the engine and goes back to a fresh null backend and the default limits.
    void resetForTests();

    // Ends the current backend; the new one opens on the next use.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* backend();
    // The installed backend when it is the null one (tests read its log).
    NullAudioBackend* nullBackend();

    // Opens the backend once; false when it could not be opened.
    bool lazyInit();
    // Stops everything and closes the backend; a later call starts it again.
    void end();

    bool preload(const std::string& name);
    // An id, or kInvalidId when the file is missing, the backend refuses or
    // the limit of simultaneous sounds is reached.
    int play2d(const std::string& name, bool loop = false, float volume = 1.0f);
    void stop(int id);
    void stopAll();
    void pauseAll();
    void resumeAll();

    // Volumes are clamped to 0..1. getVolume of an unknown id is 0.
    void setVolume(int id, float volume);
    float getVolume(int id) const;
    // Error for an id that never played, was stopped or has finished.
    AudioState getState(int id) const;
    // Sounds in play, paused ones included (they still hold a channel).
    int getPlayingAudioCount() const;

    void setMaxAudioInstance(int maxInstances);
    int getMaxAudioInstance() const { return m_maxInstances; }

    // Per-file limit. In mode kFileLimitCapVolume, a file started while `count`
    // or more copies of it are in play comes at `volume`, and every copy of it
    // louder than `volume` is turned down to it. `step` belongs to the other
    // modes, which we do not have: any other mode switches the limit off.
    void setFileLimit(int mode, int count, float volume, float step);

    // Once per engine tick with the unscaled frame time.
    void update(float dt);

private:
    struct Sound {
        const std::string* path = nullptr;  // full path, interned in m_paths
        int backendId = -1;
        float volume = 1.0f;
        AudioState state = AudioState::Playing;
    };

    void onFinished(int backendId);
    void applyFileLimit(const std::string* path, float& volume);
    // The one copy of a full path; the same pointer for every sound of that file.
    const std::string* intern(const std::string& path);
    // The interned full path of a sound name, looked up on the disk once per name (while the
    // search paths stay); null when no search path holds it.
    const std::string* resolve(const std::string& name);

    std::unique_ptr<AudioBackend> m_backend;
    bool m_started = false;
    bool m_openFailed = false;
    int m_nextId = 0;
    // Map nodes of finished sounds are reused, so playing a sound in steady play allocates nothing.
    std::pmr::unsynchronized_pool_resource m_soundMemory;
    std::pmr::map<int, Sound> m_sounds{&m_soundMemory};
    std::unordered_set<std::string> m_paths;
    std::unordered_map<std::string, const std::string*> m_resolved;
    uint64_t m_resolvedGeneration = 0;
    std::string m_pathScratch;
    int m_maxInstances = kDefaultMaxInstances;
    int m_fileLimitMode = 0;
    int m_fileLimitCount = 0;
    float m_fileLimitVolume = 1.0f;
};

}  // namespace eng

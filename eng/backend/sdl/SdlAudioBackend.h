#pragma once
#include <cstdint>
#include <map>
#include <memory_resource>
#include <string>
#include <vector>

#include "eng/audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

// Audio output through SDL_mixer. Effects are decoded whole and play on
// mixer channels; ".mp3" files stream as the one music track. Both draw their
// ids from one counter, so the front's per-file limit counts music and effects
// alike. SDL_mixer reports finished channels on its audio thread; the notice
// is a flag that update() reads on the main thread. Playing a loaded sound
// allocates nothing: a voice names its clip, and voices come from a pool.
class SdlAudioBackend : public AudioBackend {
public:
    static constexpr int kChannels = 64;

    SdlAudioBackend();
    ~SdlAudioBackend() override;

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

    // On the main thread: hands out the notices of sounds that ended by themselves.
    void collectFinished();

private:
    struct Clip {
        Mix_Chunk* chunk = nullptr;
        Mix_Music* music = nullptr;
    };
    struct Voice {
        const Clip* clip = nullptr;  // a node of m_clips, which never moves
        int channel = -1;            // -1: the music track
        bool paused = false;
    };
    using Voices = std::pmr::map<int, Voice>;
    Clip* clipFor(const std::string& path);
    void release(Voices::iterator voice);
    int freeChannel() const;

    // SDL_mixer is one per process.
    static inline bool s_inUse = false;
    bool m_open = false;
    int m_nextId = 0;
    std::map<std::string, Clip, std::less<>> m_clips;
    std::pmr::unsynchronized_pool_resource m_voiceMemory;
    Voices m_voices{&m_voiceMemory};
    // Channel to the id that holds it; a channel is reused only after the
    // main thread has seen its sound end, so a late notice never hits a newer sound.
    std::vector<int> m_channelOwner;
    int m_musicOwner = -1;
    std::vector<int> m_finishedScratch;
};

}  // namespace eng

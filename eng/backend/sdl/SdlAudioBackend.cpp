#include "eng/backend/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "eng/base/Log.h"

namespace eng {

namespace {

// Set on SDL_mixer's audio thread when a channel or the music ends; the open
// backend's update() collects on the main thread. A notice left over from an
// earlier backend only costs one look at the channels.
std::atomic<bool> g_endedSounds{false};

void channelDone(int) { g_endedSounds.store(true, std::memory_order_release); }
void musicDone() { g_endedSounds.store(true, std::memory_order_release); }

int toMixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}

// ALSA reports each step of a failed search for a device on stderr, ten lines where
// none is found. While the device opens its reports go nowhere: what a failure
// means is said once, below. SDL loads the library itself; this takes it first.
class QuietAlsa {
public:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    QuietAlsa() {
        m_library = dlopen("libasound.so.2", RTLD_LAZY);
        if (m_library)
            m_set = reinterpret_cast<int (*)(Handler)>(dlsym(m_library, "snd_lib_error_set_handler"));
        if (m_set) m_set(&silent);
    }
    ~QuietAlsa() {
        // Back to ALSA's own reports for anything after the opening.
        if (m_set) m_set(nullptr);
        if (m_library) dlclose(m_library);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    static void silent(const char*, int, const char*, int, const char*, ...) {}
    void* m_library = nullptr;
    int (*m_set)(Handler) = nullptr;
};

// The one line a missing sound device is worth: the game goes on without sound.
void reportSilence(const char* why) { log("vellora: no sound device (%s); the game plays silently", why); }

bool isMusicFile(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".mp3";
}

}  // namespace

SdlAudioBackend::SdlAudioBackend() = default;

SdlAudioBackend::~SdlAudioBackend() { close(); }

bool SdlAudioBackend::open() {
    if (m_open) return true;
    if (s_inUse) {
        logError("audio: SDL_mixer is already in use by another backend");
        return false;
    }
    const QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reportSilence(SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        reportSilence(Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    m_channelOwner.assign(kChannels, -1);
    m_finishedScratch.reserve(kChannels + 1);
    g_endedSounds.store(false);
    Mix_ChannelFinished(channelDone);
    Mix_HookMusicFinished(musicDone);
    s_inUse = true;
    m_open = true;
    return true;
}

void SdlAudioBackend::close() {
    if (!m_open) return;
    // No notices for sounds cut off by closing.
    Mix_ChannelFinished(nullptr);
    Mix_HookMusicFinished(nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, clip] : m_clips) {
        if (clip.chunk) Mix_FreeChunk(clip.chunk);
        if (clip.music) Mix_FreeMusic(clip.music);
    }
    m_clips.clear();
    m_voices.clear();
    m_channelOwner.clear();
    m_musicOwner = -1;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s_inUse = false;
    m_open = false;
}

SdlAudioBackend::Clip* SdlAudioBackend::clipFor(const std::string& path) {
    if (auto it = m_clips.find(path); it != m_clips.end()) return &it->second;
    Clip clip;
    if (isMusicFile(path)) {
        clip.music = Mix_LoadMUS(path.c_str());
    } else {
        clip.chunk = Mix_LoadWAV(path.c_str());
    }
    if (!clip.chunk && !clip.music) {
        logError("audio: cannot load %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    return &m_clips.emplace(path, clip).first->second;
}

bool SdlAudioBackend::load(const std::string& path) { return m_open && clipFor(path) != nullptr; }

void SdlAudioBackend::unload(const std::string& path) {
    const auto it = m_clips.find(path);
    if (it == m_clips.end()) return;
    for (auto v = m_voices.begin(); v != m_voices.end();) {
        if (v->second.clip == &it->second) {
            const auto next = std::next(v);
            stop(v->first);
            v = next;
        } else {
            ++v;
        }
    }
    if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
    if (it->second.music) Mix_FreeMusic(it->second.music);
    m_clips.erase(it);
}

int SdlAudioBackend::freeChannel() const {
    for (int ch = 0; ch < static_cast<int>(m_channelOwner.size()); ++ch) {
        if (m_channelOwner[ch] < 0 && !Mix_Playing(ch)) return ch;
    }
    return -1;
}

int SdlAudioBackend::play(const std::string& path, bool loop, float volume) {
    if (!m_open) return -1;
    Clip* clip = clipFor(path);
    if (!clip) return -1;
    const int id = m_nextId++;
    if (clip->music) {
        // One music track at a time: a new one replaces the old without a notice.
        if (m_musicOwner >= 0) stop(m_musicOwner);
        Mix_VolumeMusic(toMixVolume(volume));
        if (Mix_PlayMusic(clip->music, loop ? -1 : 1) != 0) return -1;
        m_musicOwner = id;
        m_voices.emplace(id, Voice{clip, -1, false});
        return id;
    }
    const int channel = freeChannel();
    if (channel < 0) return -1;
    m_channelOwner[channel] = id;
    Mix_Volume(channel, toMixVolume(volume));
    if (Mix_PlayChannel(channel, clip->chunk, loop ? -1 : 0) < 0) {
        m_channelOwner[channel] = -1;
        return -1;
    }
    m_voices.emplace(id, Voice{clip, channel, false});
    return id;
}

void SdlAudioBackend::release(Voices::iterator voice) {
    if (voice->second.channel >= 0) {
        m_channelOwner[voice->second.channel] = -1;
    } else if (m_musicOwner == voice->first) {
        m_musicOwner = -1;
    }
    m_voices.erase(voice);
}

void SdlAudioBackend::stop(int backendId) {
    const auto it = m_voices.find(backendId);
    if (it == m_voices.end()) return;
    const int channel = it->second.channel;
    const bool music = channel < 0 && m_musicOwner == backendId;
    // Forget the voice first: the halt reports like a natural end, and must not notify.
    release(it);
    if (channel >= 0) Mix_HaltChannel(channel);
    if (music) Mix_HaltMusic();
}

void SdlAudioBackend::pause(int backendId) {
    const auto it = m_voices.find(backendId);
    if (it == m_voices.end()) return;
    it->second.paused = true;
    if (it->second.channel >= 0)
        Mix_Pause(it->second.channel);
    else
        Mix_PauseMusic();
}

void SdlAudioBackend::resume(int backendId) {
    const auto it = m_voices.find(backendId);
    if (it == m_voices.end()) return;
    it->second.paused = false;
    if (it->second.channel >= 0)
        Mix_Resume(it->second.channel);
    else
        Mix_ResumeMusic();
}

void SdlAudioBackend::setVolume(int backendId, float volume) {
    const auto it = m_voices.find(backendId);
    if (it == m_voices.end()) return;
    if (it->second.channel >= 0)
        Mix_Volume(it->second.channel, toMixVolume(volume));
    else
        Mix_VolumeMusic(toMixVolume(volume));
}

bool SdlAudioBackend::isPlaying(int backendId) const {
    const auto it = m_voices.find(backendId);
    return it != m_voices.end() && !it->second.paused;
}

void SdlAudioBackend::update(float) {
    if (m_open && g_endedSounds.exchange(false, std::memory_order_acquire)) collectFinished();
}

void SdlAudioBackend::collectFinished() {
    m_finishedScratch.clear();
    for (const auto& [id, voice] : m_voices) {
        if (voice.paused) continue;
        const bool ended = voice.channel >= 0 ? !Mix_Playing(voice.channel) : !Mix_PlayingMusic();
        if (ended) m_finishedScratch.push_back(id);
    }
    for (const int id : m_finishedScratch) {
        if (auto it = m_voices.find(id); it != m_voices.end()) release(it);
    }
    // After the bookkeeping: a handler may start new sounds.
    for (const int id : m_finishedScratch)
        notifyFinished(id);
}

}  // namespace eng

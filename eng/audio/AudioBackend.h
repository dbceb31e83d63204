#pragma once
#include <functional>
#include <string>
#include <utility>

namespace eng {

// What the audio front needs of an output: the null backend in headless runs,
// SDL_mixer in a window. Paths are full file paths (already resolved through
// FileUtils). Every method runs on the main thread; a backend whose library
// reports from another thread queues the notice and delivers it from update().
class AudioBackend {
public:
    using FinishedHandler = std::function<void(int backendId)>;

    virtual ~AudioBackend() = default;

    // false when the device cannot be opened; the front then plays nothing.
    virtual bool open() = 0;
    virtual void close() = 0;

    // Loads a file into the backend's cache; false when it cannot be read.
    virtual bool load(const std::string& path) = 0;
    virtual void unload(const std::string& path) = 0;

    // A backend id (0 or more), or -1 when the sound cannot be played.
    virtual int play(const std::string& path, bool loop, float volume) = 0;
    virtual void stop(int backendId) = 0;
    virtual void pause(int backendId) = 0;
    virtual void resume(int backendId) = 0;
    virtual void setVolume(int backendId, float volume) = 0;
    virtual bool isPlaying(int backendId) const = 0;

    // Once per engine tick with the unscaled frame time.
    virtual void update(float dt) = 0;

    // Called (on the main thread) when a sound ends by itself; not after stop().
    void setFinishedHandler(FinishedHandler handler) { m_finished = std::move(handler); }

protected:
    void notifyFinished(int backendId) {
        if (m_finished) m_finished(backendId);
    }

private:
    FinishedHandler m_finished;
};

}  // namespace eng

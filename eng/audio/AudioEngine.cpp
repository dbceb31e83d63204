/*
 * Keeps a table of the sounds in play under the engine's own ids and drives one backend, which is
 * opened on first use. A play request passes the instance limit, path lookup and the per-file
 * limit before the backend starts it, and it enters the table only if the backend accepts it.
 * Entries leave through stop, stopAll or onFinished, which the backend triggers when a sound ends
 * by itself. Full paths are interned, so sounds of the same file are matched by comparing
 * pointers.
 */
#include "eng/audio/AudioEngine.h"

#include <algorithm>

#include "eng/audio/NullAudioBackend.h"
#include "eng/platform/FileUtils.h"

namespace eng {

namespace {

float clampVolume(float volume) {
    // With `volume <= 0` as the test a NaN would fall through, and std::min(NaN, 1.0f) returns the
    // NaN.
    if (!(volume > 0.0f)) return 0.0f;  // NaN too
    return std::min(volume, 1.0f);
}

}  // namespace

AudioEngine& AudioEngine::instance() {
    static AudioEngine engine;
    return engine;
}

void AudioEngine::resetForTests() {
    // Must come before the backend is dropped: end() still needs it to stop the sounds and close.
    end();
    m_backend.reset();
    m_openFailed = false;
    m_nextId = 0;
    m_maxInstances = kDefaultMaxInstances;
    m_fileLimitMode = 0;
    m_fileLimitCount = 0;
    m_fileLimitVolume = 1.0f;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Sounds in play hold ids given out by the old backend, so they are stopped there before the
    // new one takes its place.
    end();
    m_backend = std::move(backend);
    m_openFailed = false;
}

AudioBackend* AudioEngine::backend() {
    if (!m_backend) m_backend = std::make_unique<NullAudioBackend>();
    return m_backend.get();
}

NullAudioBackend* AudioEngine::nullBackend() { return dynamic_cast<NullAudioBackend*>(backend()); }

bool AudioEngine::lazyInit() {
    if (m_started) return true;
    // A device that failed to open is not retried on every sound; end() allows a retry.
    if (m_openFailed) return false;
    AudioBackend* out = backend();
    if (!out->open()) {
        m_openFailed = true;
        return false;
    }
    out->setFinishedHandler([this](int backendId) { onFinished(backendId); });
    m_started = true;
    return true;
}

void AudioEngine::end() {
    // Cleared before the early return because a failed open leaves m_started false.
    m_openFailed = false;
    if (!m_started) return;
    stopAll();
    // The handler captures `this`, so it is taken away before the backend closes; lazyInit() sets
    // it again after the next open.
    m_backend->setFinishedHandler(nullptr);
    m_backend->close();
    m_started = false;
}

const std::string* AudioEngine::resolve(const std::string& name) {
    const FileUtils& files = FileUtils::instance();
    if (m_resolvedGeneration != files.searchGeneration()) {
        // Only the name lookup is dropped. The strings in m_paths stay, so the path pointers held
        // by sounds in play remain valid.
        m_resolved.clear();
        m_resolvedGeneration = files.searchGeneration();
    }
    if (const auto it = m_resolved.find(name); it != m_resolved.end() && it->second) return it->second;
    // A name not found is looked for again next time: the file may come later.
    if (!files.fullPathForFilename(name, m_pathScratch)) return nullptr;
    const std::string* path = intern(m_pathScratch);
    m_resolved[name] = path;
    return path;
}

const std::string* AudioEngine::intern(const std::string& path) {
    // Elements of an unordered_set keep their address when it rehashes, and nothing is erased from
    // m_paths, so the returned pointer lasts as long as the engine.
    auto it = m_paths.find(path);
    if (it == m_paths.end()) it = m_paths.insert(path).first;
    return &*it;
}

bool AudioEngine::preload(const std::string& name) {
    if (!lazyInit()) return false;
    const std::string* path = resolve(name);
    return path && m_backend->load(*path);
}

int AudioEngine::play2d(const std::string& name, bool loop, float volume) {
    if (!lazyInit()) return kInvalidId;
    // Paused sounds count too. With a limit of 24 and 24 entries the next sound is refused; a
    // limit of 0 refuses every sound.
    if (getPlayingAudioCount() >= m_maxInstances) return kInvalidId;
    const std::string* path = resolve(name);
    if (!path) return kInvalidId;

    volume = clampVolume(volume);
    // Runs before the new sound is in m_sounds, so only the copies already in play are counted.
    applyFileLimit(path, volume);
    const int backendId = m_backend->play(*path, loop, volume);
    if (backendId < 0) return kInvalidId;
    // The engine's ids are separate from backendId and keep counting when a backend is replaced,
    // so an old id does not come to mean a sound of the new backend.
    const int id = m_nextId++;
    m_sounds[id] = Sound{path, backendId, volume, AudioState::Playing};
    return id;
}

void AudioEngine::applyFileLimit(const std::string* path, float& volume) {
    if (m_fileLimitMode != kFileLimitCapVolume) return;
    int copies = 0;
    for (const auto& [id, sound] : m_sounds)
        copies += sound.path == path ? 1 : 0;
    // With count 2 and volume 0.3, the third copy finds copies == 2: it starts at 0.3 and the two
    // earlier ones, if louder, drop to 0.3. With count 0 even the first copy is capped.
    if (copies < m_fileLimitCount) return;
    volume = m_fileLimitVolume;
    for (auto& [id, sound] : m_sounds) {
        if (sound.path == path && sound.volume > m_fileLimitVolume) {
            sound.volume = m_fileLimitVolume;
            m_backend->setVolume(sound.backendId, sound.volume);
        }
    }
}

void AudioEngine::stop(int id) {
    const auto it = m_sounds.find(id);
    if (it == m_sounds.end()) return;
    const int backendId = it->second.backendId;
    // The entry goes first, so a backend that reports back from stop() finds nothing left to
    // remove; backendId was copied because the iterator dies here.
    m_sounds.erase(it);
    m_backend->stop(backendId);
}

void AudioEngine::stopAll() {
    // Take the list first: a backend may report back while stopping.
    std::pmr::map<int, Sound> sounds(&m_soundMemory);
    // Swapping pmr maps is only defined when both use equal memory resources, which is why the
    // local map is built on m_soundMemory.
    sounds.swap(m_sounds);
    for (const auto& [id, sound] : sounds)
        m_backend->stop(sound.backendId);
}

void AudioEngine::pauseAll() {
    for (auto& [id, sound] : m_sounds) {
        if (sound.state != AudioState::Playing) continue;
        sound.state = AudioState::Paused;
        m_backend->pause(sound.backendId);
    }
}

void AudioEngine::resumeAll() {
    for (auto& [id, sound] : m_sounds) {
        if (sound.state != AudioState::Paused) continue;
        sound.state = AudioState::Playing;
        m_backend->resume(sound.backendId);
    }
}

void AudioEngine::setVolume(int id, float volume) {
    const auto it = m_sounds.find(id);
    if (it == m_sounds.end()) return;
    it->second.volume = clampVolume(volume);
    m_backend->setVolume(it->second.backendId, it->second.volume);
}

float AudioEngine::getVolume(int id) const {
    const auto it = m_sounds.find(id);
    return it == m_sounds.end() ? 0.0f : it->second.volume;
}

AudioState AudioEngine::getState(int id) const {
    const auto it = m_sounds.find(id);
    return it == m_sounds.end() ? AudioState::Error : it->second.state;
}

int AudioEngine::getPlayingAudioCount() const { return static_cast<int>(m_sounds.size()); }

void AudioEngine::setMaxAudioInstance(int maxInstances) { m_maxInstances = std::max(maxInstances, 0); }

void AudioEngine::setFileLimit(int mode, int count, float volume, float /*step*/) {
    m_fileLimitMode = mode;
    m_fileLimitCount = std::max(count, 0);
    m_fileLimitVolume = clampVolume(volume);
}

void AudioEngine::update(float dt) {
    if (m_started) m_backend->update(dt);
}

void AudioEngine::onFinished(int backendId) {
    // The table is keyed by engine id, so the backend's id has to be searched for. An id already
    // removed matches nothing.
    std::erase_if(m_sounds, [backendId](const auto& entry) { return entry.second.backendId == backendId; });
}

}  // namespace eng

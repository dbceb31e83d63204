#include "eng/audio/NullAudioBackend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <sys/stat.h>

namespace eng {

namespace {

uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

std::string formatVolume(float volume) {
    std::array<char, 32> buf{};
    std::snprintf(buf.data(), buf.size(), "%g", static_cast<double>(volume));
    return buf.data();
}

bool isRegularFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

float wavLengthSeconds(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[12];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return -1.0f;
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return -1.0f;

    uint32_t byteRate = 0;
    // A real file has a handful of chunks; the cap keeps a corrupt one from looping long.
    for (int chunk = 0; chunk < 64; ++chunk) {
        unsigned char head[8];
        if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return -1.0f;
        const uint32_t size = le32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < sizeof fmt || !in.read(reinterpret_cast<char*>(fmt), sizeof fmt)) return -1.0f;
            byteRate = le32(fmt + 8);
            in.seekg(static_cast<std::streamoff>(size - sizeof fmt + (size & 1u)), std::ios::cur);
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (byteRate == 0) return -1.0f;
            // A streamed file may leave the size open: count what is there.
            const std::streamoff here = in.tellg();
            in.seekg(0, std::ios::end);
            const std::streamoff available = in.tellg() - here;
            const double bytes =
                std::min<double>(size, static_cast<double>(std::max<std::streamoff>(available, 0)));
            return static_cast<float>(bytes / byteRate);
        } else {
            in.seekg(static_cast<std::streamoff>(size) + (size & 1u), std::ios::cur);
        }
        if (!in) return -1.0f;
    }
    return -1.0f;
}

bool NullAudioBackend::open() {
    if (m_logging) record("open");
    m_open = true;
    return true;
}

void NullAudioBackend::close() {
    if (m_logging) record("close");
    m_open = false;
    m_sounds.clear();
    m_lengths.clear();
}

float NullAudioBackend::lengthOf(const std::string& path) {
    if (const auto it = m_lengthOverrides.find(path); it != m_lengthOverrides.end()) return it->second;
    if (const auto it = m_lengths.find(path); it != m_lengths.end()) return it->second;
    const float wav = wavLengthSeconds(path);
    return wav >= 0.0f ? wav : kDefaultLength;
}

bool NullAudioBackend::load(const std::string& path) {
    if (m_logging) record("load " + path);
    if (!isRegularFile(path)) return false;
    m_lengths[path] = lengthOf(path);
    return true;
}

void NullAudioBackend::unload(const std::string& path) {
    if (m_logging) record("unload " + path);
    m_lengths.erase(path);
}

int NullAudioBackend::play(const std::string& path, bool loop, float volume) {
    if (!m_open || !isRegularFile(path)) {
        if (m_logging) record("play refused " + path);
        return -1;
    }
    const int id = m_nextId++;
    m_sounds[id] = Sound{loop, false, volume, lengthOf(path), 0.0};
    if (m_logging) {
        record("play " + std::to_string(id) + " " + path + " loop=" + (loop ? "1" : "0") +
               " volume=" + formatVolume(volume));
    }
    return id;
}

void NullAudioBackend::stop(int backendId) {
    if (m_logging) record("stop " + std::to_string(backendId));
    m_sounds.erase(backendId);
}

void NullAudioBackend::pause(int backendId) {
    if (m_logging) record("pause " + std::to_string(backendId));
    if (auto it = m_sounds.find(backendId); it != m_sounds.end()) it->second.paused = true;
}

void NullAudioBackend::resume(int backendId) {
    if (m_logging) record("resume " + std::to_string(backendId));
    if (auto it = m_sounds.find(backendId); it != m_sounds.end()) it->second.paused = false;
}

void NullAudioBackend::setVolume(int backendId, float volume) {
    if (m_logging) record("volume " + std::to_string(backendId) + " " + formatVolume(volume));
    if (auto it = m_sounds.find(backendId); it != m_sounds.end()) it->second.volume = volume;
}

bool NullAudioBackend::isPlaying(int backendId) const {
    const auto it = m_sounds.find(backendId);
    return it != m_sounds.end() && !it->second.paused;
}

float NullAudioBackend::volumeOf(int backendId) const {
    const auto it = m_sounds.find(backendId);
    return it == m_sounds.end() ? -1.0f : it->second.volume;
}

void NullAudioBackend::update(float dt) {
    if (!(dt > 0.0f)) return;
    m_finishedScratch.clear();
    for (auto& [id, sound] : m_sounds) {
        if (sound.paused) continue;
        sound.elapsed += dt;
        if (sound.elapsed < sound.length) continue;
        if (sound.loop) {
            sound.elapsed =
                sound.length > 0.0 ? std::fmod(sound.elapsed, static_cast<double>(sound.length)) : 0.0;
        } else {
            m_finishedScratch.push_back(id);
        }
    }
    // Erase first: the handler may call back into this backend.
    for (const int id : m_finishedScratch) {
        m_sounds.erase(id);
        if (m_logging) record("finished " + std::to_string(id));
    }
    for (const int id : m_finishedScratch)
        notifyFinished(id);
}

void NullAudioBackend::record(std::string line) { m_log.push_back(std::move(line)); }

}  // namespace eng

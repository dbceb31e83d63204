/*
 * Simulates an audio output on the engine's clock: each sound gets a length when it starts, and
 * update() adds frame time until that length is covered. The length comes from a test override,
 * else from what load() stored, else from the WAV header, else from the default. Sounds that end
 * by themselves are erased and then reported to the front's handler, while stop() erases without a
 * report. The helpers at the top walk the chunks of a WAV file to turn its data size into seconds.
 */
#include "eng/audio/NullAudioBackend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include <sys/stat.h>

namespace eng {

namespace {

// Builds the value byte by byte, so host byte order and alignment do not matter: 44 AC 00 00 gives
// 0x44 + 0xAC * 256 = 44100. The casts come before the shifts because a byte of 0x80 or more
// shifted by 24 would not fit a signed int.
uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// %g drops trailing zeros, so the log shows 1 and 0.5 rather than 1.000000 and 0.500000.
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

// Walks the chunks until `data` and divides its size by the byte rate from `fmt `, which must come
// earlier: 44100 bytes at 88200 bytes per second give 0.5.
float wavLengthSeconds(const uint8_t* data, size_t size) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return -1.0f;
    uint32_t byteRate = 0;
    size_t at = 12;
    // A real file has a handful of chunks; the cap keeps a corrupt one from looping long.
    for (int chunk = 0; chunk < 64; ++chunk) {
        // The subtraction cannot wrap: `at` starts at 12 in a buffer of at least 12 bytes, and
        // each step below is checked against what is left.
        if (size - at < 8) return -1.0f;
        const unsigned char* head = data + at;
        const uint32_t length = le32(head + 4);
        at += 8;
        const size_t left = size - at;
        if (std::memcmp(head, "fmt ", 4) == 0) {
            if (length < 16 || left < 16) return -1.0f;
            // The byte rate sits 8 bytes into the chunk's body, within the 16 bytes just checked.
            byteRate = le32(data + at + 8);
        } else if (std::memcmp(head, "data", 4) == 0) {
            // Zero means no `fmt ` chunk came before, or it gave a rate of 0; either way there is
            // nothing to divide by.
            if (byteRate == 0) return -1.0f;
            // A streamed file may leave the size open: count what is there.
            return static_cast<float>(static_cast<double>(std::min<size_t>(length, left)) / byteRate);
        }
        // Chunks are padded to an even length.
        const uint64_t skip = static_cast<uint64_t>(length) + (length & 1u);
        // The sum is 64 bits wide because a length of 0xFFFFFFFF plus its pad byte would wrap to 0
        // in 32 bits and pass this test.
        if (skip > left) return -1.0f;
        at += static_cast<size_t>(skip);
    }
    return -1.0f;
}

float wavLengthSeconds(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[12];
    if (!in.read(magic, sizeof magic)) return -1.0f;
    if (std::memcmp(magic, "RIFF", 4) != 0 || std::memcmp(magic + 8, "WAVE", 4) != 0) return -1.0f;
    // Only a WAV is read whole: its chunks may lie anywhere in it.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg() gives -1 on failure, which must not become a vector size.
    if (size <= 0) return -1.0f;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return -1.0f;
    return wavLengthSeconds(bytes.data(), bytes.size());
}

bool NullAudioBackend::open() {
    if (m_logging) record("open");
    m_open = true;
    // Room for every sound the front lets play at once to end in one frame.
    m_finishedScratch.reserve(kFinishRoom);
    return true;
}

void NullAudioBackend::close() {
    if (m_logging) record("close");
    m_open = false;
    // Running sounds are dropped without a finished notice. Length overrides, the log and the id
    // counter outlive a close.
    m_sounds.clear();
    m_lengths.clear();
}

float NullAudioBackend::lengthOf(const std::string& path) {
    if (const auto it = m_lengthOverrides.find(path); it != m_lengthOverrides.end()) return it->second;
    if (const auto it = m_lengths.find(path); it != m_lengths.end()) return it->second;
    // The result is not stored here; only load() fills m_lengths, so a file that was not loaded is
    // read again on each play unless it has an override.
    const float wav = wavLengthSeconds(path);
    return wav >= 0.0f ? wav : kDefaultLength;
}

bool NullAudioBackend::load(const std::string& path) {
    if (m_logging) record("load " + path);
    if (!isRegularFile(path)) return false;
    // The right side of an assignment is evaluated first, so lengthOf() runs before operator[]
    // adds an entry; otherwise it would find that new entry and return its 0. A repeated load
    // reuses the stored length.
    m_lengths[path] = lengthOf(path);
    return true;
}

void NullAudioBackend::unload(const std::string& path) {
    if (m_logging) record("unload " + path);
    m_lengths.erase(path);
}

int NullAudioBackend::play(const std::string& path, bool loop, float volume) {
    // A loaded file was found when it was loaded: no look at the disk per sound.
    if (!m_open || (!m_lengths.contains(path) && !isRegularFile(path))) {
        if (m_logging) record("play refused " + path);
        return -1;
    }
    const int id = m_nextId++;
    // The length is fixed here, so a later setLength() affects only sounds started after it.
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
    // Written this way so that a NaN step is ignored along with zero and negative ones.
    if (!(dt > 0.0f)) return;
    m_finishedScratch.clear();
    for (auto& [id, sound] : m_sounds) {
        if (sound.paused) continue;
        sound.elapsed += dt;
        if (sound.elapsed < sound.length) continue;
        if (sound.loop) {
            // Keeps the overshoot so the loop stays in time: length 0.5 and elapsed 0.625 continue
            // at 0.125. A length of 0 restarts at 0, since fmod by 0 gives NaN.
            sound.elapsed =
                sound.length > 0.0 ? std::fmod(sound.elapsed, static_cast<double>(sound.length)) : 0.0;
        } else {
            // Only noted here: erasing the current element would invalidate the iterator of the
            // running loop.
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

/*
 * Builds mono sounds by adding simple generators (tones, bells, filtered noise, sweeps) into one
 * float buffer, then encodes the result with libsndfile. synthesize sizes the buffer for the
 * entry's kind, the generators add to it through mixIn, and normalize comes last, so levels inside
 * a recipe matter only relative to each other. Randomness comes from Noise seeded with the entry's
 * name; its numbers are used up in call order, so reordering generator calls changes the sound.
 * writeSound picks the format by extension and, for Ogg, has fixOggSerial patch the closed file.
 */
#include "tools/assetgen/Synth.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace assetgen {

namespace {

constexpr double kTau = 6.283185307179586;

// An empty string gives an empty list, and a trailing comma adds no item, but an inner gap does:
// "a,,b" gives "a", "" and "b". Spaces are kept.
std::vector<std::string> splitList(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == ',') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

double wave(const std::string& kind, double phase) {
    const double p = phase - std::floor(phase);
    if (kind == "square") return p < 0.5 ? 0.6 : -0.6;
    if (kind == "triangle") return 4 * std::fabs(p - 0.5) - 1;
    if (kind == "saw") return 2 * p - 1;
    return std::sin(kTau * p);
}

// Fixed-seed noise so every run writes the same file.
struct Noise {
    // Must never be 0: the shifts would keep it 0 and next() would return -1 for ever. seedOf sets
    // the lowest bit for this reason.
    uint32_t s;
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (s / 4294967296.0) * 2 - 1;
    }
};

// FNV-1a over the name, so the same name gives the same noise on every run.
uint32_t seedOf(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name)
        h = (h ^ c) * 16777619u;
    return h | 1u;
}

// Calls sample(i, t) for each sample of a sound placed at `start` seconds
// and adds what it returns; with `loop` the tail wraps to the buffer's start.
template <class F>
void mixIn(std::vector<float>& buf, double start, double dur, bool loop, F&& sample) {
    // Positions are whole samples and start must not be negative. In a buffer of 100, a sound of
    // 20 samples placed at 90 fills 90 to 99 and then, with loop, 0 to 9; without loop it stops
    // there and sample is not called again. The time passed on counts from the sound's own start.
    const size_t n = buf.size();
    const size_t s0 = static_cast<size_t>(start * kSampleRate);
    const size_t len = static_cast<size_t>(dur * kSampleRate);
    for (size_t i = 0; i < len && n > 0; ++i) {
        size_t at = s0 + i;
        if (at >= n) {
            if (!loop) break;
            at %= n;
        }
        buf[at] += static_cast<float>(sample(static_cast<double>(i) / kSampleRate));
    }
}

// The envelope multiplies a linear attack, an exponential decay that runs from the start, and a
// linear fade over the last 10 ms, which avoids a click at the cut. A decay of 5 leaves 37% after
// 0.2 s. The floor of 1e-4 keeps an attack of 0 from dividing by zero.
void addTone(std::vector<float>& buf, double start, double dur, double hz, const std::string& kind,
             double vol, double attack, double decay, bool loop = false) {
    mixIn(buf, start, dur, loop, [&](double t) {
        const double env = std::min(1.0, t / std::max(attack, 1e-4)) * std::exp(-t * decay) *
                           std::min(1.0, (dur - t) / 0.01);
        return vol * env * wave(kind, hz * t);
    });
}

void addBell(std::vector<float>& buf, double start, double dur, double hz, double vol) {
    // Each row holds frequency ratio, loudness and decay. The ratios are not whole numbers, which
    // gives the metallic sound, and the higher partials die sooner. A 440 Hz bell also sounds at
    // about 1214, 2376 and 3929 Hz.
    static const double partial[][3] = {
        {1.0, 1.0, 4.0}, {2.76, 0.45, 7.0}, {5.4, 0.25, 11.0}, {8.93, 0.12, 16.0}};
    for (const auto& p : partial)
        addTone(buf, start, dur, hz * p[0], "sine", vol * p[1], 0.002, p[2]);
}

void addNoise(std::vector<float>& buf, double start, double dur, double vol, double lowpass, double decay,
              Noise& rnd, bool loop = false) {
    // The coefficient of a one-pole low-pass: a cutoff of 4000 Hz gives k = 0.43, so y moves 43%
    // of the way to each new random value. One number is drawn per sample, so a new duration also
    // shifts what later users of rnd receive.
    const double k = 1.0 - std::exp(-kTau * lowpass / kSampleRate);
    double y = 0;
    mixIn(buf, start, dur, loop, [&](double t) {
        y += k * (rnd.next() - y);
        return vol * y * std::exp(-t * decay) * std::min(1.0, (dur - t) / 0.005);
    });
}

void addSweep(std::vector<float>& buf, double start, double dur, double from, double to,
              const std::string& kind, double vol, double decay) {
    // The phase is summed sample by sample because the frequency changes; hz * t would be right
    // only for a constant pitch. The glide is geometric: from 400 to 1200 Hz the midpoint is 693,
    // not 800. Both ends must be above zero.
    double phase = 0;
    mixIn(buf, start, dur, false, [&](double t) {
        phase += from * std::pow(to / from, t / dur) / kSampleRate;
        const double env = std::min(1.0, t / 0.003) * std::exp(-t * decay) * std::min(1.0, (dur - t) / 0.01);
        return vol * env * wave(kind, phase);
    });
}

int scaleNote(int root, int degree) {
    static const int major[] = {0, 2, 4, 5, 7, 9, 11};
    // Division that rounds down, so degrees below the root work: degree -1 gives octave -1 and
    // index 6, that is root - 12 + 11, one semitone under the root. Degree 7 is the root an octave
    // up.
    const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
    return root + 12 * octave + major[((degree % 7) + 7) % 7];
}

double midiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A short seamless loop: drums, bass, arpeggiated chords and a melody.
bool music(const ManifestEntry& e, std::vector<float>& buf, std::string& error) {
    const double bpm = e.num("tempo", 110);
    const int bars = static_cast<int>(e.num("bars", 4));
    const double rootHz = noteHz(e.arg("key", "C4"));
    if (rootHz <= 0 || bpm <= 0 || bars <= 0) {
        error = "bad tempo, bars or key";
        return false;
    }
    // The nearest MIDI note, so a key given in hertz snaps to a semitone; C4 gives 60.
    const int root = static_cast<int>(std::lround(69 + 12 * std::log2(rootHz / 440.0)));
    std::vector<int> chords;
    // Chords are written from 1 and kept from 0: "1,5,6,4" becomes 0, 4, 5, 3.
    for (const auto& c : splitList(e.arg("chords", "1,5,6,4")))
        chords.push_back(std::atoi(c.c_str()) - 1);
    if (chords.empty()) {
        error = "no chords";
        return false;
    }
    const std::string lead = e.arg("lead", "triangle");
    const double beat = 60.0 / bpm;
    // Exactly the length of the bars, so that the repeat falls on the beat: 4 bars at 110 are 16
    // beats, about 8.73 s. Notes that ring past the end wrap to the start.
    buf.assign(static_cast<size_t>(bars * 4 * beat * kSampleRate), 0.0f);
    // Drums and melody share this generator. Changing a drum's length or dropping a hit therefore
    // changes the tune as well.
    Noise rnd{seedOf(e.name)};
    int melody = 7;
    for (int bar = 0; bar < bars; ++bar) {
        const int deg = chords[bar % chords.size()];
        const double t0 = bar * 4 * beat;
        for (int b = 0; b < 4; ++b) {
            const double t = t0 + b * beat;
            // A falling sweep is the kick on the first and third beat, a noise burst the snare on
            // the other two.
            if (b % 2 == 0)
                addSweep(buf, t, 0.18, 140, 45, "sine", 0.55, 14);
            else
                addNoise(buf, t, 0.16, 0.35, 3500, 22, rnd, true);
            for (int h = 0; h < 2; ++h)
                addNoise(buf, t + h * beat / 2, 0.04, 0.12, 9000, 60, rnd, true);
            addTone(buf, t, beat * 0.45, midiHz(scaleNote(root - 24, deg)), "triangle", 0.32, 0.005, 5, true);
            // The off-beat bass repeats the chord's root after even beats and plays its fifth (deg
            // + 4) after odd ones.
            addTone(buf, t + beat / 2, beat * 0.4, midiHz(scaleNote(root - 24, deg + (b % 2 ? 4 : 0))),
                    "triangle", 0.26, 0.005, 6, true);
            for (int s = 0; s < 4; ++s) {
                // The offsets run 0, 2, 4, 0: root, third, fifth, root.
                const int tone = deg + (s % 3) * 2;
                addTone(buf, t + s * beat / 4, beat * 0.3, midiHz(scaleNote(root, tone)), "square", 0.05,
                        0.003, 9, true);
            }
            // melody: a gentle walk that prefers the chord's tones
            const int step = static_cast<int>(std::floor((rnd.next() + 1) * 2.5)) - 2;
            melody = std::clamp(melody + step, 4, 12);
            if (b == 0) melody = deg + 7;
            // About 35% of the notes last a whole beat. The others are half as long and followed
            // by the next degree up, which does not move the walk itself.
            const double len = (rnd.next() > 0.3) ? beat : beat / 2;
            addTone(buf, t, len * 0.95, midiHz(scaleNote(root, melody)), lead, 0.2, 0.01, 2.5, true);
            if (len < beat)
                addTone(buf, t + beat / 2, beat * 0.45, midiHz(scaleNote(root, melody + 1)), lead, 0.18, 0.01,
                        3, true);
        }
    }
    return true;
}

void normalize(std::vector<float>& buf, double peakWanted) {
    float peak = 0;
    for (float v : buf)
        peak = std::max(peak, std::fabs(v));
    // Silence is left alone, as there is no peak to divide by.
    if (peak <= 0) return;
    const float k = static_cast<float>(peakWanted / peak);
    for (float& v : buf)
        v *= k;
}

// Ogg's checksum takes the highest bit first, starts at zero and has no final inversion, so the
// common zip CRC-32 would not match.
uint32_t oggCrc(const unsigned char* data, size_t len) {
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            table[i] = r;
        }
        ready = true;
    }
    uint32_t crc = 0;
    for (size_t i = 0; i < len; ++i)
        crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xff];
    return crc;
}

// The Vorbis writer picks a random stream serial number; give every page a
// fixed one (and its checksum) so the files repeat from run to run.
bool fixOggSerial(const std::string& path, uint32_t serial, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Closed before the same path is opened again for rewriting.
    in.close();
    size_t pos = 0;
    while (pos + 27 <= bytes.size()) {
        unsigned char* p = reinterpret_cast<unsigned char*>(&bytes[pos]);
        if (std::memcmp(p, "OggS", 4) != 0) {
            error = path + ": not an Ogg stream";
            return false;
        }
        // A page is a 27-byte header, a table of segs lengths, and the body they add up to:
        // lengths 255 and 10 make a page of 27 + 2 + 265 = 294 bytes. An incomplete page at the
        // end stops the loop and is written back unchanged.
        const size_t segs = p[26];
        if (pos + 27 + segs > bytes.size()) break;
        size_t body = 0;
        for (size_t i = 0; i < segs; ++i)
            body += p[27 + i];
        const size_t pageLen = 27 + segs + body;
        if (pos + pageLen > bytes.size()) break;
        for (int i = 0; i < 4; ++i)
            p[14 + i] = static_cast<unsigned char>(serial >> (8 * i));
        // The checksum covers the page with its own field set to zero, so the serial goes in
        // first, then the zeros, then the sum.
        std::memset(p + 22, 0, 4);
        const uint32_t crc = oggCrc(p, pageLen);
        for (int i = 0; i < 4; ++i)
            p[22 + i] = static_cast<unsigned char>(crc >> (8 * i));
        pos += pageLen;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        error = path + ": cannot rewrite";
        return false;
    }
    return true;
}

}  // namespace

double noteHz(const std::string& note) {
    if (note.empty()) return 0;
    if (std::isdigit(static_cast<unsigned char>(note[0]))) return std::atof(note.c_str());
    static const int names[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
    if (letter < 'A' || letter > 'G') return 0;
    int semi = names[letter - 'A'];
    size_t i = 1;
    // A flat may cross the octave: "Cb4" gives semitone -1 and ends up as MIDI note 59, which is
    // B3.
    if (i < note.size() && (note[i] == '#' || note[i] == 'b')) semi += note[i++] == '#' ? 1 : -1;
    if (i >= note.size() || !std::isdigit(static_cast<unsigned char>(note[i]))) return 0;
    const int octave = std::atoi(note.c_str() + i);
    // The inner sum is the MIDI note: C4 is 0 + 12 * 5 = 60, nine semitones under A4, or 261.6 Hz.
    return 440.0 * std::pow(2.0, (semi + 12 * (octave + 1) - 69) / 12.0);
}

bool synthesize(const ManifestEntry& e, std::vector<float>& out, std::string& error) {
    const std::string& k = e.kind;
    Noise rnd{seedOf(e.name)};
    const double dur = e.num("dur", 0.3);
    const double vol = e.num("vol", 0.8);
    if (dur <= 0 || dur > 10) {
        error = "dur must be in (0, 10] seconds";
        return false;
    }
    // Leaves early because music sizes its own buffer from bars and tempo; dur has been checked by
    // then all the same.
    if (k == "music") {
        if (!music(e, out, error)) return false;
        normalize(out, vol);
        return true;
    }
    std::vector<double> notes;
    for (const auto& n : splitList(e.arg("notes"))) {
        const double hz = noteHz(n);
        if (hz <= 0) {
            error = "bad note '" + n + "'";
            return false;
        }
        notes.push_back(hz);
    }
    const double step = e.num("step", 0.08);
    // One step per note on top of dur: three notes with the defaults get 0.54 s, while the last
    // one starts at 0.16 and ends at 0.46. The maximum with 1 covers an empty list, which is
    // refused further down.
    const double total = (k == "chime" || k == "arp") ? dur + step * std::max<size_t>(notes.size(), 1) : dur;
    out.assign(static_cast<size_t>((total + 0.02) * kSampleRate), 0.0f);
    if (k == "click") {
        const double hz = e.num("freq", 2200);
        // A decay of 6 / dur brings the tone down to e^-6, about 0.25%, by its end, whatever the
        // length.
        addTone(out, 0, dur, hz, "sine", 1.0, 0.0005, 6.0 / dur);
        addNoise(out, 0, std::min(dur, 0.015), 0.4, 8000, 200, rnd);
    } else if (k == "chime" || k == "arp") {
        if (notes.empty()) {
            error = "needs notes=";
            return false;
        }
        const std::string w = e.arg("wave", k == "arp" ? "triangle" : "sine");
        for (size_t i = 0; i < notes.size(); ++i) {
            if (k == "chime")
                addBell(out, i * step, dur, notes[i], 1.0);
            else
                addTone(out, i * step, dur, notes[i], w, 1.0, 0.004, e.num("decay", 6));
        }
    } else if (k == "noise") {
        addNoise(out, 0, dur, 1.0, e.num("lowpass", 4000), e.num("decay", 8), rnd);
        // The thump falls to 35% of its pitch, from 120 to 42 Hz by default, over the same time as
        // the noise.
        if (e.has("thump"))
            addSweep(out, 0, dur, e.num("thump", 120), e.num("thump", 120) * 0.35, "sine", 1.2, 5);
    } else if (k == "sweep") {
        addSweep(out, 0, dur, e.num("from", 400), e.num("to", 1200), e.arg("wave", "sine"), 1.0,
                 e.num("decay", 3));
    } else {
        error = "unknown sound kind '" + k + "'";
        return false;
    }
    normalize(out, vol);
    return true;
}

bool writeSound(const std::string& path, const std::vector<float>& samples, std::string& error) {
    // The test respects case, and a path that does not end in ".mp3" is written as Ogg Vorbis.
    const bool mp3 = path.size() > 4 && path.compare(path.size() - 4, 4, ".mp3") == 0;
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 1;
    info.format = mp3 ? (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III) : (SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) {
        error = path + ": " + sf_strerror(nullptr);
        return false;
    }
    if (mp3) {
        // Encoder settings have to reach libsndfile before the first samples are written.
        int mode = SF_BITRATE_MODE_CONSTANT;
        sf_command(f, SFC_SET_BITRATE_MODE, &mode, sizeof(mode));
        double level = 0.6;
        sf_command(f, SFC_SET_COMPRESSION_LEVEL, &level, sizeof(level));
    } else {
        double quality = 0.35;
        sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    }
    const sf_count_t n = static_cast<sf_count_t>(samples.size());
    const bool ok = sf_write_float(f, samples.data(), n) == n;
    // Closing writes out what the encoder still holds, so it must come before fixOggSerial reads
    // the file. It also runs after a short write, which releases the handle.
    sf_close(f);
    if (!ok) {
        error = path + ": short write";
        return false;
    }
    // Only the file name feeds the serial, so another output directory still gives the same bytes.
    return mp3 || fixOggSerial(path, seedOf(std::filesystem::path(path).filename().string()), error);
}

}  // namespace assetgen

/*
 * Turns a scrambled data file into plain text, and plain text back into the bytes of such a file.
 * Load fetches the file and hands it to Unscramble, which checks the header and the characters,
 * decodes the base64 and undoes the key with XOR. Scramble runs the steps backwards and needs the
 * same key, since XOR with one key twice gives the first byte back. Failure is told by a non-empty
 * reason and not by an empty result, as an empty text is valid.
 */
#include "tables/AWDecode.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "eng/base/Log.h"
#include "eng/platform/FileUtils.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// -1 for bytes that carry no value (padding, line breaks, anything else).
constexpr int SextetOf(int c) {
    // The inverse of kAlphabet: 26 and 52 are the positions where its small letters and digits
    // begin, so 'b' gives 27 and '7' gives 59. The two must change together.
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Looked up rather than worked out: every table is decoded at start-up, a byte at a time.
constexpr std::array<int8_t, 256> kSextets = [] {
    std::array<int8_t, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<size_t>(c)] = static_cast<int8_t>(SextetOf(c));
    return table;
}();

int Sextet(uint8_t c) { return kSextets[c]; }

int32_t ReadLE32(const uint8_t* p) {
    // Built byte by byte, so the byte order and alignment rules of the host don't matter: hex 10
    // 01 00 00 gives 272. The casts come before the shifts because a byte of 128 or more shifted
    // by 24 would not fit a signed int.
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

void WriteLE32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

int AWDecode::base64_decode(const char* text, std::size_t length, uint8_t* out, int capacity) {
    int written = 0;
    int phase = 0;
    int prev = 0;
    for (std::size_t i = 0; i < length && text[i] != '\0'; ++i) {
        const int v = Sextet(static_cast<uint8_t>(text[i]));
        // A skipped byte leaves phase and prev alone, so a line break inside a group does no harm
        // and '=' simply adds no output.
        if (v < 0) continue;
        int byte = -1;
        // Four sextets yield three bytes, the first sextet alone none. For TWFu they are 19, 22, 5
        // and 46: 19 * 4 + 1 is 77 (M), 6 * 16 + 1 is 97 (a), 1 * 64 + 46 is 110 (n). The masks
        // drop the bits already used for the byte before.
        switch (phase) {
            case 1:
                byte = (prev << 2) | (v >> 4);
                break;
            case 2:
                byte = ((prev & 15) << 4) | (v >> 2);
                break;
            case 3:
                byte = ((prev & 3) << 6) | v;
                break;
            default:
                break;
        }
        // Bytes beyond capacity are dropped while the scan goes on, so a full buffer is not
        // reported as an error.
        if (byte >= 0 && written < capacity) out[written++] = static_cast<uint8_t>(byte);
        prev = v;
        phase = (phase + 1) & 3;
    }
    return written;
}

int AWDecode::base64_decode(const char* text, uint8_t* out, int capacity) {
    return base64_decode(text, std::strlen(text), out, capacity);
}

void AWDecode::XOR(const uint8_t* data, uint8_t* out, const char* key, int length) {
    const std::size_t keyLength = std::strlen(key);
    std::size_t k = 0;
    for (int i = 0; i < length; ++i) {
        out[i] = keyLength ? static_cast<uint8_t>(data[i] ^ static_cast<uint8_t>(key[k])) : data[i];
        // Wraps the key position: with a key of three letters, byte 3 uses letter 0 again.
        if (++k == keyLength) k = 0;
    }
    // A negative length skips the loop and still writes the terminator, at out[0].
    out[std::max(length, 0)] = 0;
}

std::string AWDecode::Unscramble(const char* key, const uint8_t* data, std::size_t size, std::string& why) {
    why.clear();
    if (size < kHeaderSize) {
        why = "shorter than its header (" + std::to_string(size) + " bytes)";
        return {};
    }
    const int32_t textLength = ReadLE32(data);
    const int32_t plainLength = ReadLE32(data + 4);
    if (textLength < 0 || plainLength < 0) {
        why = "its header holds a negative length";
        return {};
    }
    // The length comes from the file, so it is bounded before the work buffer is allocated from
    // it.
    if (plainLength > kMaxPlainLength) {
        why = "its header says " + std::to_string(plainLength) + " bytes of text, above the limit of " +
              std::to_string(kMaxPlainLength);
        return {};
    }
    // The subtraction can't wrap, because size was checked against kHeaderSize first. Bytes after
    // textLength are ignored.
    if (static_cast<std::size_t>(textLength) > size - kHeaderSize) {
        why = "shorter than its header says: " + std::to_string(size - kHeaderSize) + " of " +
              std::to_string(textLength) + " bytes";
        return {};
    }
    const auto* text = reinterpret_cast<const char*>(data + kHeaderSize);
    // Needed because base64_decode skips unknown bytes silently. The loop stops at a zero byte
    // just as the decoder does, so both look at the same characters.
    for (int32_t i = 0; i < textLength && text[i] != '\0'; ++i) {
        const auto c = static_cast<uint8_t>(text[i]);
        if (Sextet(c) < 0 && c != '=' && c != '\n' && c != '\r' && c != ' ' && c != '\t') {
            why = "byte " + std::to_string(kHeaderSize + static_cast<std::size_t>(i)) +
                  " lies outside the base64 alphabet";
            return {};
        }
    }
    std::vector<uint8_t> decoded(static_cast<std::size_t>(textLength));
    const int decodedLength = base64_decode(text, decoded.size(), decoded.data(), textLength);
    // More decoded bytes than plainLength are accepted, and only the first plainLength of them are
    // used.
    if (decodedLength < plainLength) {
        why = "its text decodes to " + std::to_string(decodedLength) + " bytes where its header says " +
              std::to_string(plainLength);
        return {};
    }
    std::vector<uint8_t> work(static_cast<std::size_t>(plainLength) + 1);
    XOR(decoded.data(), work.data(), key, plainLength);
    // Reads up to the first zero byte, which the terminator from XOR supplies at the latest.
    return std::string(reinterpret_cast<const char*>(work.data()));
}

std::string AWDecode::Unscramble(const char* key, const uint8_t* data, std::size_t size) {
    std::string why;
    return Unscramble(key, data, size, why);
}

std::vector<uint8_t> AWDecode::Scramble(const char* key, std::string_view plain) {
    std::vector<uint8_t> mixed(plain.size() + 1);
    XOR(reinterpret_cast<const uint8_t*>(plain.data()), mixed.data(), key, static_cast<int>(plain.size()));

    std::string text;
    // Rounds up to whole groups: 4 plain bytes need 2 groups, so 8 characters.
    text.reserve((plain.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < plain.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, plain.size() - i);
        const uint32_t group = static_cast<uint32_t>(mixed[i]) << 16 |
                               (n > 1 ? static_cast<uint32_t>(mixed[i + 1]) << 8 : 0u) |
                               (n > 2 ? static_cast<uint32_t>(mixed[i + 2]) : 0u);
        // A group of n bytes fills n + 1 characters and '=' takes the rest, so a single last byte
        // gives two characters and two '=' signs.
        for (std::size_t j = 0; j < 4; ++j)
            text.push_back(j <= n ? kAlphabet[(group >> (18 - 6 * j)) & 63] : '=');
    }

    std::vector<uint8_t> file;
    file.reserve(kHeaderSize + text.size());
    WriteLE32(file, static_cast<uint32_t>(text.size()));
    WriteLE32(file, static_cast<uint32_t>(plain.size()));
    file.insert(file.end(), text.begin(), text.end());
    return file;
}

AWDecode::Loaded AWDecode::Load(const char* key, const std::string& path, std::string& out) {
    const std::vector<uint8_t> data = eng::FileUtils::instance().getDataFromFile(path);
    if (data.empty()) return Loaded::Missing;
    std::string why;
    std::string plain = Unscramble(key, data.data(), data.size(), why);
    if (!why.empty()) {
        eng::logError("data: %s is damaged (%s); none of it is read", path.c_str(), why.c_str());
        return Loaded::Damaged;
    }
    out = std::move(plain);
    return Loaded::Read;
}

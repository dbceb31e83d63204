#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reader of the scrambled data files: a little-endian header (base64 length,
// plain length), then base64 text whose bytes are the plain text XOR-ed with a
// repeating key of lowercase letters. Base of the four data-file readers.
class AWDecode {
public:
    static constexpr int kMaxPlainLength = 131072;
    static constexpr std::size_t kHeaderSize = 8;

    virtual ~AWDecode() = default;

    enum class Loaded { Read, Missing, Damaged };

    // Replaces out with the plain text of the asset at path. A missing or
    // empty file leaves out as it was; so does a damaged one, which is
    // reported with one line naming the file: nothing of it is read.
    static Loaded Load(const char* key, const std::string& path, std::string& out);

    // The plain text of a scrambled file held in memory, or "" with why set
    // when the bytes are damaged: shorter than the header says, a length no
    // file can have, a byte outside the alphabet (blanks, line breaks and "="
    // aside), or less text than the plain length.
    static std::string Unscramble(const char* key, const uint8_t* data, std::size_t size, std::string& why);
    static std::string Unscramble(const char* key, const uint8_t* data, std::size_t size);

    // The bytes of a scrambled file for plain (the inverse of Unscramble).
    static std::vector<uint8_t> Scramble(const char* key, std::string_view plain);

    // Decodes at most length bytes of text (stopping at a zero byte), skipping
    // every byte outside the standard alphabet; writes at most capacity bytes
    // and answers how many it wrote.
    static int base64_decode(const char* text, std::size_t length, uint8_t* out, int capacity);
    static int base64_decode(const char* text, uint8_t* out, int capacity);

    // out[i] = data[i] ^ key[i % strlen(key)] for i < length, then a zero byte
    // (out holds length + 1 bytes). An empty key copies the bytes.
    static void XOR(const uint8_t* data, uint8_t* out, const char* key, int length);
};

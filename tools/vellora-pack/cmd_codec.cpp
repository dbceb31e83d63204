// encode / decode: the scrambled wrapping of the data files.
#include <cstdio>

#include "PackUtil.h"
#include "Registry.h"
#include "tables/AWDecode.h"

namespace {

// Takes "--key K" and "count" file arguments out of input; 0 when they are
// there, else the usage exit code.
int TakeKeyAndFiles(const char* command, const pack::Args& input, std::size_t count, std::string& key,
                    pack::Args& files) {
    // Works on a copy, so that what is left once the key pair is gone must be the files: --key csv
    // a.aw leaves only a.aw.
    files = input;
    std::optional<std::string> keyText;
    // TakeOption answers true when the flag is absent, so keyText is tested as well.
    if (!pack::TakeOption(files, "--key", keyText) || !keyText)
        return pack::UsageError(command, "--key is needed");
    key = pack::ResolveKey(*keyText);
    if (key.empty()) return pack::UsageError(command, "a key is csv, stage or lowercase letters");
    if (files.size() != count) return pack::UsageError(command, "wrong number of files");
    return pack::kOk;
}

int Encode(const pack::Args& input) {
    std::string key;
    pack::Args args;
    // The usage code is non-zero, so it serves as both the condition and the exit code.
    if (const int usage = TakeKeyAndFiles("encode", input, 2, key, args)) return usage;

    pack::Diagnostics diag;
    const auto plain = pack::ReadFile(args[0]);
    if (!plain) {
        diag.error(args[0], 0, "cannot read the file");
        return pack::kContentError;
    }
    // Checked before any output is written; a text of exactly the limit still passes.
    if (plain->size() > static_cast<std::size_t>(AWDecode::kMaxPlainLength)) {
        diag.error(args[0], 0, "plain text is above the game's limit of 131072 bytes");
        return pack::kContentError;
    }
    const std::vector<uint8_t> bytes = AWDecode::Scramble(key.c_str(), *plain);
    if (!pack::WriteFileIfChanged(
            args[1], std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        diag.error(args[1], 0, "cannot write the file");
        return pack::kContentError;
    }
    return pack::kOk;
}

int Decode(const pack::Args& input) {
    std::string key;
    pack::Args args;
    if (const int usage = TakeKeyAndFiles("decode", input, 1, key, args)) return usage;

    pack::Diagnostics diag;
    const auto bytes = pack::ReadFile(args[0]);
    if (!bytes) {
        diag.error(args[0], 0, "cannot read the file");
        return pack::kContentError;
    }
    std::string why;
    // Failure is told by why, not by the result, so an empty plain text is not taken for an error.
    const std::string plain = AWDecode::Unscramble(
        key.c_str(), reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), why);
    if (!why.empty()) {
        diag.error(args[0], 0, "damaged: " + why);
        return pack::kContentError;
    }
    // fwrite takes the length, so zero bytes do not cut the text short, and no newline is added.
    std::fwrite(plain.data(), 1, plain.size(), stdout);
    return pack::kOk;
}

}  // namespace

// The name must equal the one the function hands to UsageError, which finds the usage line by it.
VELLORA_PACK_COMMAND("encode", "encode --key csv|stage|LETTERS IN OUT", Encode);
VELLORA_PACK_COMMAND("decode", "decode --key csv|stage|LETTERS FILE", Decode);

/*
 * Checks that a texture can be made from a PNG's header alone, its pixels left pending, and that
 * headers or chunks with impossible claims are refused. The fixture encodes a small PNG and writes
 * it, whole or altered, into the harness's folder. Some tests load such files through the sprite
 * frame and texture caches, while others pass the bytes straight to Image to compare the header
 * read with a full decode. Placeholders and pixel reading are switches on shared singletons, so a
 * test's settings outlive it unless they are put back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "eng/core/Scene.h"
#include "eng/gl/NullGl.h"
#include "eng/platform/FileUtils.h"
#include "eng/render/Image.h"
#include "eng/render/MissingAssets.h"
#include "eng/render/Sprite.h"
#include "eng/render/SpriteFrame.h"
#include "eng/render/SpriteFrameCache.h"
#include "eng/render/Texture2D.h"
#include "eng/render/TextureCache.h"
#include "eng/testkit/Harness.h"
#include "eng/testkit/RenderCapture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

using namespace eng;

namespace {

// Images and sheets in the harness's folder, drawn (if at all) by the null GL.
class TextureLazyTest : public ::testing::Test {
protected:
    // Members are built in this order: the capture and the scene both need the harness, so it must
    // stay first.
    testkit::Harness harness;
    testkit::RenderCapture capture{harness};
    Scene* scene = harness.runEmptyScene();

    TextureLazyTest() { FileUtils::instance().setSearchPaths({harness.writablePath()}); }
    // Puts both switches back even when an ASSERT ends a test early; otherwise later tests in the
    // same process would get placeholders or header-only loads.
    ~TextureLazyTest() override {
        MissingAssets::instance().setPlaceholdersEnabled(false);
        TextureCache::instance().setReadPixels(true);
    }

    std::string path(const std::string& name) const { return harness.writablePath() + name; }

    // Replaces any earlier file of that name. The temporary stream closes at the end of the
    // statement, so the bytes are on disk before the caller loads them.
    void writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Goes through "source.png" in the harness's folder, which each call overwrites, and returns
    // the encoded file rather than pixels.
    std::vector<uint8_t> pngBytes(int width, int height) {
        Image image;
        image.initFilled(width, height, Color4B{200, 100, 50, 128});
        EXPECT_TRUE(image.saveToPng(path("source.png")));
        std::ifstream in(path("source.png"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The single frame covers the whole 48 x 24 image, unrotated and untrimmed. The size given to
    // pngBytes and the numbers in the plist have to change together.
    void writeSheet(const std::string& plist, const std::string& png, const std::string& frame) {
        writeBytes(png, pngBytes(48, 24));
        std::ofstream(path(plist)) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist "
                                      "version=\"1.0\"><dict><key>frames</key><dict>"
                                   << "<key>" << frame
                                   << "</key><dict><key>frame</key><string>{{0,0},{48,24}}</string>"
                                   << "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                                   << "<key>sourceSize</key><string>{48,24}</string></dict></dict>"
                                   << "<key>metadata</key><dict><key>format</key><integer>2</integer>"
                                   << "<key>textureFileName</key><string>" << png
                                   << "</string></dict></dict></plist>";
    }
};

}  // namespace

TEST_F(TextureLazyTest, ASheetLoadedAndDrawnHeadlessIsNeverDecoded) {
    writeSheet("sheet.plist", "sheet.png", "tile.png");
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist"));
    Texture2D* texture = TextureCache::instance().getTextureForKeyContaining("sheet.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->hasPendingPixels());
    EXPECT_EQ(texture->getContentSize(), (Size{48.f, 24.f}));
    EXPECT_TRUE(texture->hasPremultipliedAlpha());

    // The GL object exists with the size from the header, as after a decode.
    const gl::NullGl::Texture& held = gl::NullGl::instance().textures.at(texture->getName());
    EXPECT_EQ(held.width, 48);
    EXPECT_EQ(held.height, 24);
    EXPECT_EQ(held.format, static_cast<GLenum>(GL_RGBA));

    Sprite* sprite = Sprite::createWithSpriteFrameName("tile.png");
    ASSERT_NE(sprite, nullptr);
    scene->addChild(sprite);
    harness.runFrames(2);
    bool drawn = false;
    // Without proof that a draw used this texture, the pending check below would also pass for a
    // sprite that never reached the GL.
    for (const gl::NullGl::Draw& d : gl::NullGl::instance().draws)
        drawn = drawn || d.texture == texture->getName();
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(texture->hasPendingPixels()) << "the null GL never shows pixels";
}

// Runs every case with pixel reading on and off and with placeholders on and off. The 20-byte cut
// ends just after the width field, so the height is missing; the 33-byte cut has the full header
// and no pixel data, which is enough for a texture with pending pixels.
TEST_F(TextureLazyTest, OnlyAReadableHeaderMakesATexture) {
    const std::vector<uint8_t> png = pngBytes(20, 10);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool readable;
    };
    std::vector<uint8_t> withTail = png;
    withTail.resize(png.size() + 65536, 0xAB);
    // A PNG's signature and header chunk take its first 33 bytes.
    const Case cases[] = {
        {"not an image", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}, false},
        {"empty", {}, false},
        {"cut inside the header", {png.begin(), png.begin() + 20}, false},
        {"cut after the header", {png.begin(), png.begin() + 33}, true},
        {"whole", png, true},
        {"whole, with more after it than a header read takes", withTail, true},
    };
    // A process that never draws reads only the start of a file, with the same outcomes.
    for (const bool pixels : {true, false})
        for (bool placeholders : {false, true}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.what) +
                             (placeholders ? ", placeholders on" : ", placeholders off") +
                             (pixels ? "" : ", header only"));
                TextureCache::instance().setReadPixels(pixels);
                // All cases share the name "case.png", so a texture left in the cache could answer
                // for the next case's bytes. The list of missing names is cleared for the same
                // reason: each case expects at most its own entry.
                TextureCache::instance().removeAllTextures();
                MissingAssets::instance().reset();
                MissingAssets::instance().setPlaceholdersEnabled(placeholders);
                writeBytes("case.png", c.bytes);
                Texture2D* texture = TextureCache::instance().addImage("case.png");
                if (c.readable) {
                    ASSERT_NE(texture, nullptr);
                    EXPECT_EQ(texture->getContentSize(), (Size{20.f, 10.f}));
                    EXPECT_TRUE(texture->hasPendingPixels());
                    EXPECT_TRUE(MissingAssets::instance().names().empty());
                } else if (placeholders) {
                    // A placeholder stands in with its own 128 x 128 size and nothing left to
                    // decode, but the file is still listed as missing.
                    ASSERT_NE(texture, nullptr);
                    EXPECT_EQ(texture->getContentSize(), (Size{128.f, 128.f}));
                    EXPECT_FALSE(texture->hasPendingPixels());
                    EXPECT_EQ(MissingAssets::instance().names(), std::vector<std::string>{"case.png"});
                } else {
                    EXPECT_EQ(texture, nullptr);
                    EXPECT_TRUE(TextureCache::instance().keys().empty());
                    EXPECT_EQ(MissingAssets::instance().names(), std::vector<std::string>{"case.png"});
                }
            }
        }
}

// PNG is the one format the game ships; the decoders of the others are not built (the fuzzer found an
// out-of-bounds write in the JPEG one), so their files are refused like any other unknown bytes.
TEST_F(TextureLazyTest, TheHeaderGivesTheDecodedSizeOfAPngAndOtherFormatsAreRefused) {
    const int width = 13, height = 7;
    // Sized for four channels, 13 * 7 * 4 = 364 bytes, so the writers that take one or three
    // channels read only a part of it.
    std::vector<uint8_t> rgba(static_cast<size_t>(width * height) * 4, 180);
    // The stb writers may deliver a file in several pieces, so each call appends to the vector
    // passed as the context.
    const auto collect = [](void* out, void* data, int size) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(out);
        bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    struct Case {
        const char* format;
        // The PNG writer also takes a row stride and the JPEG writer a quality. Lambdas without
        // captures hide those extra arguments, so every format fits this one pointer type.
        int (*write)(stbi_write_func*, void*, int, int, int, const void*);
        int channels;
        bool decoded;
    };
    const Case cases[] = {
        {"png, rgba",
         [](stbi_write_func* f, void* c, int w, int h, int n, const void* d) {
             return stbi_write_png_to_func(f, c, w, h, n, d, w * n);
         },
         4, true},
        {"png, grey",
         [](stbi_write_func* f, void* c, int w, int h, int n, const void* d) {
             return stbi_write_png_to_func(f, c, w, h, n, d, w * n);
         },
         1, true},
        {"bmp", stbi_write_bmp_to_func, 3, false},
        {"tga", stbi_write_tga_to_func, 4, false},
        {"jpeg",
         [](stbi_write_func* f, void* c, int w, int h, int n, const void* d) {
             return stbi_write_jpg_to_func(f, c, w, h, n, d, 90);
         },
         3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        std::vector<uint8_t> encoded;
        ASSERT_NE(c.write(collect, &encoded, width, height, c.channels, rgba.data()), 0);
        int w = 0, h = 0;
        std::string error;
        Image decoded;
        // The header read and the full decode must agree on every format; a file accepted by its
        // header alone would otherwise become a texture whose pixels can never be decoded.
        EXPECT_EQ(Image::readSize(encoded.data(), encoded.size(), w, h, error), c.decoded) << error;
        EXPECT_EQ(decoded.initWithEncodedData(encoded.data(), encoded.size()), c.decoded) << decoded.error();
        if (!c.decoded) {
            EXPECT_FALSE(decoded.error().empty());
            continue;
        }
        EXPECT_EQ(w, decoded.getWidth());
        EXPECT_EQ(h, decoded.getHeight());
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
    }
}

// A header may claim any size, and the pixels would be allocated before a byte of them is read.
TEST_F(TextureLazyTest, AHeaderClaimingAnImageBeyondTheLimitIsRefused) {
    const std::vector<uint8_t> png = pngBytes(20, 10);
    // The header chunk's width and height, big-endian, at bytes 16 and 20.
    const auto sized = [&png](uint32_t width, uint32_t height) {
        // Works on a copy, so each case starts from the intact PNG. The header chunk's checksum is
        // not recomputed, so the accepted 16384 x 4096 case also needs readSize to let a stale
        // checksum pass.
        std::vector<uint8_t> bytes = png;
        for (int i = 0; i < 4; ++i) {
            // Highest byte first: 20000 is 0x4E20 and is written as 00 00 4E 20.
            bytes[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
            bytes[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
        }
        return bytes;
    };
    struct Case {
        uint32_t width, height;
        bool refused;
    };
    // The cases show two limits. 20000 x 10 is only 200,000 pixels, so its side alone is too long.
    // 8192 x 8193 has shorter sides than the accepted 16384 x 4096, but its 67,117,056 pixels are
    // one row of 8192 more than that case's 67,108,864.
    const Case cases[] = {{20000, 10, true}, {8192, 8193, true}, {16384, 4096, false}, {20, 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::vector<uint8_t> bytes = sized(c.width, c.height);
        int w = 0, h = 0;
        std::string error;
        EXPECT_EQ(Image::readSize(bytes.data(), bytes.size(), w, h, error), !c.refused) << error;
        Image image;
        // Only refused sizes go to the decoder. The 16384 x 4096 file still carries the data of a
        // 20 x 10 image, so a decode would say nothing about the limit.
        if (c.refused) {
            EXPECT_FALSE(image.initWithEncodedData(bytes.data(), bytes.size()));
            EXPECT_NE(image.error().find("above the limit"), std::string::npos) << image.error();
        }
    }
}

// The decoder would size its buffer by a chunk's length before reading it: a file of a hundred bytes
// could ask for a gigabyte.
TEST_F(TextureLazyTest, APngChunkLongerThanItsFileIsRefusedBeforeDecoding) {
    const std::vector<uint8_t> png = pngBytes(20, 10);
    // The header chunk ends at byte 33; the next chunk's length is there, big-endian.
    std::vector<uint8_t> claims = png;
    // 2^30 bytes, written as 40 00 00 00, in a file that holds far less.
    const uint32_t length = 1u << 30;
    for (int i = 0; i < 4; ++i)
        claims[33 + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
    Image image;
    EXPECT_FALSE(image.initWithEncodedData(claims.data(), claims.size()));
    // Matching the message shows that the length check refused the file, not a later failure in
    // the decoder.
    EXPECT_NE(image.error().find("past the end of the file"), std::string::npos) << image.error();
    // The unaltered bytes must still decode, so the refusal above comes from the changed length
    // alone.
    Image whole;
    EXPECT_TRUE(whole.initWithEncodedData(png.data(), png.size())) << whole.error();
}

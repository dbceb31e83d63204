/*
 * Checks the texture cache against real PNG files: how it orders and matches keys, how names of
 * one file meet in one texture, what failed loads leave behind, and how alpha is converted. The
 * fixture makes the harness's writable folder the search path, so a test writes an image and then
 * loads it by relative name. The cache is a shared singleton, and the expected key counts hold
 * only if it is empty when a test starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "eng/platform/FileUtils.h"
#include "eng/render/Image.h"
#include "eng/render/Texture2D.h"
#include "eng/render/TextureCache.h"
#include "eng/testkit/Harness.h"
#include "eng/testkit/RenderCapture.h"

using namespace eng;

namespace {

class TextureCacheTest : public ::testing::Test {
protected:
    testkit::Harness harness;
    testkit::RenderCapture capture{harness};
    TextureCache& cache = TextureCache::instance();

    // The body runs after the member initialisers, so the harness already has its folder here.
    TextureCacheTest() { FileUtils::instance().setSearchPaths({harness.writablePath()}); }

    // Names may hold folders, as "pack/pack_play.png" does, so the parent folders are made first.
    // Returns the full path, not the name.
    std::string writeImage(const std::string& name, const Color4B& straightColor) {
        Image image;
        fill(image, straightColor);
        const std::string path = harness.writablePath() + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(image.saveToPng(path));
        return path;
    }

private:
    static void fill(Image& image, const Color4B& c) {
        const uint8_t pixel[4] = {c.r, c.g, c.b, c.a};
        uint8_t pixels[4 * 4 * 4];
        for (int i = 0; i < 16; ++i)
            std::copy(pixel, pixel + 4, pixels + i * 4);
        image.initWithRgba(pixels, 4, 4, false);
    }
};

}  // namespace

TEST_F(TextureCacheTest, KeysKeepTheirOrderAndTheFirstContainingKeyAnswers) {
    for (const char* name : {"pack/pack_play.png", "pack/pack_sprite.png", "pack/pack_sprite.png.old/x.png",
                             "pack/pack_play3.png"}) {
        writeImage(name, Color4B::WHITE);
        ASSERT_NE(cache.addImage(name), nullptr) << name;
    }
    ASSERT_EQ(cache.keys().size(), 4u);
    EXPECT_NE(cache.keys()[0].find("pack_play.png"), std::string::npos);
    // "pack/pack_sprite.png.old/x.png" contains this text too, in its folder name; the key added
    // earlier has to win.
    EXPECT_EQ(cache.getTextureForKeyContaining("pack_sprite.png"),
              cache.getTextureForKey("pack/pack_sprite.png"));
    EXPECT_EQ(cache.getTextureForKeyContaining("pack_play3.png"),
              cache.getTextureForKey("pack/pack_play3.png"));
    EXPECT_EQ(cache.getTextureForKeyContaining("pack_help.png"), nullptr);

    // Removing the first match lets the next one in order answer.
    cache.removeTextureForKey("pack/pack_sprite.png");
    EXPECT_EQ(cache.getTextureForKeyContaining("pack_sprite.png"),
              cache.getTextureForKey("pack/pack_sprite.png.old/x.png"));
}

TEST_F(TextureCacheTest, OneFileIsOneTextureWhicheverWayItIsNamed) {
    const std::string full = writeImage("eft_touch.png", Color4B::WHITE);
    Texture2D* byName = cache.addImage("eft_touch.png");
    ASSERT_NE(byName, nullptr);
    // The full path comes second, so the texture keeps the short name it was first loaded by.
    EXPECT_EQ(cache.addImage(full), byName);
    EXPECT_EQ(cache.getTextureForKey("eft_touch.png"), byName);
    EXPECT_EQ(cache.keys().size(), 1u);
    EXPECT_EQ(byName->getPath(), "eft_touch.png");
}

TEST_F(TextureCacheTest, MissingOrUnreadableFilesGiveNoTexture) {
    { std::ofstream(harness.writablePath() + "broken.png") << "not a png"; }
    EXPECT_EQ(cache.addImage("absent.png"), nullptr);
    EXPECT_EQ(cache.addImage("broken.png"), nullptr);
    EXPECT_EQ(cache.addImage(""), nullptr);
    EXPECT_TRUE(cache.keys().empty());
}

TEST_F(TextureCacheTest, ImagesFromFilesArePremultipliedAndSaveBackStraight) {
    writeImage("half.png", Color4B{200, 100, 50, 128});
    Image image;
    ASSERT_TRUE(image.initWithFile("half.png"));
    EXPECT_TRUE(image.hasPremultipliedAlpha());
    // Each channel is scaled by 128/255: 200 becomes 100.4, 100 becomes 50.2 and 50 becomes 25.1,
    // stored as 100, 50 and 25.
    EXPECT_EQ(image.pixelAt(0, 0), (Color4B{100, 50, 25, 128}));
    Texture2D* texture = cache.addImage("half.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(texture->getContentSize(), (Size{4.f, 4.f}));

    ASSERT_TRUE(image.saveToPng(harness.writablePath() + "again.png"));
    Image again;
    ASSERT_TRUE(again.initWithFile("again.png"));
    const Color4B c = again.pixelAt(3, 3);
    // Saving must divide the alpha out again. Were the premultiplied values written as they are,
    // this load would scale them twice and red would be about 50. The tolerance covers rounding:
    // 100 saves as about 199, which scales back to 99.9.
    EXPECT_NEAR(c.r, 100, 1);
    EXPECT_NEAR(c.g, 50, 1);
    EXPECT_NEAR(c.b, 25, 1);
    EXPECT_EQ(c.a, 128);
}

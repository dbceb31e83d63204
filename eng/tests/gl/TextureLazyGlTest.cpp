/*
 * Checks textures whose pixels are decoded only when first needed. The fixture writes small PNG
 * files and a sprite sheet into the harness's writable path, which is also the search path, and
 * the tests load them by short name. They show that drawing triggers one upload and matches an
 * eagerly decoded copy, that decoding on demand keeps the caller's GL bindings, and that a damaged
 * file is reported as missing only once it is decoded. Asking a texture for its name also forces
 * the decode, so the order of checks matters.
 */
#include <fstream>
#include <vector>

#include "GlTestSupport.h"
#include "eng/platform/FileUtils.h"
#include "eng/render/GLStateCache.h"
#include "eng/render/MissingAssets.h"
#include "eng/render/Sprite.h"
#include "eng/render/SpriteFrame.h"
#include "eng/render/SpriteFrameCache.h"

using namespace eng;

namespace {

// Counts the full uploads into each texture name while it lives.
class UploadCounter {
public:
    // Swaps the texImage2D entry of the dispatch table for counting(), and the destructor puts the
    // real one back. Only one counter may live at a time: a second would save counting() as the
    // real function, which would then call itself without end.
    UploadCounter() {
        s_real = gl::g_dispatch.texImage2D;
        s_uploads.clear();
        gl::g_dispatch.texImage2D = &counting;
    }
    ~UploadCounter() { gl::g_dispatch.texImage2D = s_real; }
    UploadCounter(const UploadCounter&) = delete;
    UploadCounter& operator=(const UploadCounter&) = delete;

    int of(GLuint name) const {
        int n = 0;
        for (GLuint u : s_uploads)
            n += u == name;
        return n;
    }

private:
    static void GL_APIENTRY counting(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                                     GLsizei height, GLint border, GLenum format, GLenum type,
                                     const void* pixels) {
        // The upload call does not carry a texture name, so GL is asked which texture is bound on
        // the active unit. The call is then passed on unchanged, and the upload still happens.
        GLint bound = 0;
        gl::g_dispatch.getIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        s_uploads.push_back(static_cast<GLuint>(bound));
        s_real(target, level, internalFormat, width, height, border, format, type, pixels);
    }
    // Static because a plain GL function pointer cannot carry an object; the constructor clears
    // the list for a fresh count.
    static inline decltype(gl::Dispatch::texImage2D) s_real = nullptr;
    static inline std::vector<GLuint> s_uploads;
};

// Four quadrants of 16 x 16, one of them half transparent.
const Color4B kQuadrants[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {200, 100, 50, 128}};

class LazySheet : public gltest::OffscreenFrame {
protected:
    LazySheet() : OffscreenFrame(64.f, 32.f) {
        FileUtils::instance().setSearchPaths({harness.writablePath()});
    }
    // Placeholders are a shared setting that the last test turns on; switching it off here also
    // covers a test that stops at a failed assertion.
    ~LazySheet() override { MissingAssets::instance().setPlaceholdersEnabled(false); }

    std::string path(const std::string& name) const { return harness.writablePath() + name; }

    // Saved with straight alpha, as sheets are.
    void writeQuadrants(const std::string& name) {
        Image image;
        std::vector<uint8_t> pixels(32 * 32 * 4);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Rows run from the top: (20, 4) gives 0 * 2 + 1 = 1, green, and (20, 20) gives 1
                // * 2 + 1 = 3, the half-transparent one.
                const Color4B& c = kQuadrants[(y / 16) * 2 + x / 16];
                uint8_t* p = &pixels[static_cast<size_t>(y * 32 + x) * 4];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = c.a;
            }
        image.initWithRgba(pixels.data(), 32, 32, false);
        ASSERT_TRUE(image.saveToPng(path(name)));
    }
    void writeSheet(const std::string& plist, const std::string& png) {
        writeQuadrants(png);
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before a test loads it.
        std::ofstream(path(plist))
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist "
               "version=\"1.0\"><dict><key>frames</key><dict>"
            << "<key>whole.png</key><dict><key>frame</key><string>{{0,0},{32,32}}</string>"
            << "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
            << "<key>sourceSize</key><string>{32,32}</string></dict></dict>"
            << "<key>metadata</key><dict><key>format</key><integer>2</integer>"
            << "<key>textureFileName</key><string>" << png << "</string></dict></dict></plist>";
    }
    Sprite* place(Sprite* sprite, float x) {
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setPosition(x, 0.f);
        scene->addChild(sprite);
        return sprite;
    }
};

}  // namespace

TEST_F(LazySheet, DrawingDecodesOnceAndShowsWhatAnEagerDecodeShows) {
    writeSheet("sheet.plist", "sheet.png");
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist"));
    Texture2D* lazy = TextureCache::instance().getTextureForKeyContaining("sheet.png");
    ASSERT_NE(lazy, nullptr);
    ASSERT_TRUE(lazy->hasPendingPixels());

    // The eager twin: decoded right here, cached as a texture of its own and placed 32 points to
    // the right of the lazy one.
    Image decoded;
    ASSERT_TRUE(decoded.initWithFile("sheet.png"));
    place(Sprite::createWithSpriteFrameName("whole.png"), 0.f);
    place(Sprite::createWithTexture(cache(decoded)), 32.f);

    UploadCounter uploads;
    harness.runFrames(1);
    // Must come before getName(), which would decode a pending texture itself and hide a draw that
    // had not.
    EXPECT_FALSE(lazy->hasPendingPixels());
    const GLuint name = lazy->getName();
    EXPECT_EQ(uploads.of(name), 1);

    // Exact equality, without a tolerance. The assertion stops at the first difference instead of
    // reporting up to 1024.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const Color4B a = pixel(float(x), float(y));
            const Color4B b = pixel(float(x + 32), float(y));
            ASSERT_EQ(a, b) << "at " << x << "," << y;
        }
    // Not two blank halves: the top-left quadrant is red, the bottom-right half-transparent orange.
    EXPECT_TRUE(gltest::near(pixel(4, 28), kQuadrants[0]));
    // Premultiplied by 128 / 255, (200, 100, 50) becomes (100, 50, 25); over opaque black the
    // colour stays so and alpha fills up to 255. Design y runs upwards, so the image's bottom row
    // is at y = 0.
    EXPECT_TRUE(gltest::near(pixel(28, 4), Color4B{100, 50, 25, 255}));

    harness.runFrames(2);
    EXPECT_EQ(uploads.of(name), 1);
}

TEST_F(LazySheet, DecodingOnBindLeavesTheCallersUnitAndBindingsAlone) {
    writeQuadrants("sheet.png");
    Texture2D* lazy = TextureCache::instance().addImage("sheet.png");
    ASSERT_NE(lazy, nullptr);
    Texture2D* first = solid(Color4B::WHITE, 4, 4);
    Texture2D* second = solid(Color4B::BLACK, 4, 4);
    // Unit 0 holds one texture and unit 1 another, with unit 1 active, so a change to the active
    // unit or to either binding would show.
    gl::activeTexture(GL_TEXTURE0);
    gl::bindTexture(GL_TEXTURE_2D, first->getName());
    gl::activeTexture(GL_TEXTURE1);
    gl::bindTexture(GL_TEXTURE_2D, second->getName());

    // Called only for its side effect of decoding and uploading the pending pixels.
    lazy->getName();
    ASSERT_FALSE(lazy->hasPendingPixels());

    GLint unit = 0, bound = 0;
    // The active unit is read first, because looking at unit 0's binding further down means
    // switching to it.
    gl::getIntegerv(GL_ACTIVE_TEXTURE, &unit);
    gl::getIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(unit, GL_TEXTURE1);
    EXPECT_EQ(static_cast<GLuint>(bound), second->getName());
    gl::activeTexture(GL_TEXTURE0);
    gl::getIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), first->getName());
    // The raw gl calls above changed the unit and bindings without telling the state cache, so
    // what it remembers is discarded before anything else draws.
    glstate::invalidate();
}

TEST_F(LazySheet, PixelsThatDoNotDecodeShowAsAMissingAsset) {
    writeQuadrants("whole.png");
    // Forty bytes hold the PNG signature (8) and the whole IHDR chunk (25), so the size of 32 x 32
    // can still be read; the remaining 7 end within the next chunk's length and type.
    std::vector<uint8_t> bytes;
    {
        std::ifstream in(path("whole.png"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The header survives, the image data does not.
    std::ofstream(path("cut.png"), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 40);

    struct Case {
        bool placeholders;
        Color4B corner;  // the texture's bottom-left texel
    };
    const Case cases[] = {
        {false, {0, 0, 0, 255}},     // nothing drawn over the clear colour
        {true, {255, 0, 255, 255}},  // the placeholder's border
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placeholders ? "placeholders on" : "placeholders off");
        scene->removeAllChildren();
        // Without this the second case would get back the texture already decoded in the first,
        // and its pixels would no longer be pending. The missing-asset record is reset for the
        // same reason.
        TextureCache::instance().removeAllTextures();
        MissingAssets::instance().reset();
        // Set before runFrames(), since the decode that fails happens while drawing.
        MissingAssets::instance().setPlaceholdersEnabled(c.placeholders);
        Texture2D* texture = TextureCache::instance().addImage("cut.png");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getContentSize(), (Size{32.f, 32.f}));
        EXPECT_TRUE(capture.missingAssets().empty()) << "not known before it is decoded";
        place(Sprite::createWithTexture(texture), 0.f);
        harness.runFrames(1);
        EXPECT_EQ(capture.missingAssets(), std::vector<std::string>{"cut.png"});
        EXPECT_TRUE(gltest::near(pixel(0, 0), c.corner));
    }
}

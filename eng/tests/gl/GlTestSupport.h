#pragma once
#include <gtest/gtest.h>

#include <string>

#include "eng/core/Engine.h"
#include "eng/core/Scene.h"
#include "eng/render/Image.h"
#include "eng/render/Texture2D.h"
#include "eng/render/TextureCache.h"
#include "eng/testkit/Harness.h"
#include "eng/testkit/RenderCapture.h"

namespace gltest {

inline eng::testkit::Harness::Options smallFrame(float width, float height) {
    eng::testkit::Harness::Options options;
    options.frameSize = {width, height};
    return options;
}

// A harness whose frame and design size are equal, so a design point is a
// pixel, drawing through a real offscreen GL context. A missing context fails
// the test: these tests must never pass by skipping.
class OffscreenFrame : public ::testing::Test {
protected:
    explicit OffscreenFrame(float width = 64.f, float height = 64.f)
        : harness(smallFrame(width, height)), capture(harness, eng::testkit::RenderCapture::Mode::Offscreen) {
        harness.engine().getView().setDesignResolutionSize(width, height, eng::ResolutionPolicy::EXACT_FIT);
        scene = harness.runEmptyScene();
    }

    void SetUp() override { ASSERT_TRUE(capture.ok()) << capture.error(); }

    // A texture of one colour (straight alpha), kept by the texture cache.
    eng::Texture2D* solid(const eng::Color4B& straight, int width, int height) {
        eng::Image image;
        std::vector<uint8_t> pixels(static_cast<size_t>(width * height) * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = straight.r;
            pixels[i + 1] = straight.g;
            pixels[i + 2] = straight.b;
            pixels[i + 3] = straight.a;
        }
        image.initWithRgba(pixels.data(), width, height, false);
        image.premultiplyAlpha();
        return cache(image);
    }
    eng::Texture2D* cache(const eng::Image& image) {
        return eng::TextureCache::instance().addImage(image, "gltest-" + std::to_string(++m_serial));
    }

    eng::Color4B pixel(float x, float y) const { return capture.pixelAt({x, y}); }

    eng::testkit::Harness harness;
    eng::testkit::RenderCapture capture;
    eng::Scene* scene = nullptr;

private:
    int m_serial = 0;
};

// Channel-wise comparison with a tolerance for the software rasteriser's rounding.
inline ::testing::AssertionResult near(const eng::Color4B& actual, const eng::Color4B& expected,
                                       int tolerance = 2) {
    auto off = [&](int a, int b) { return a - b > tolerance || b - a > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
        off(actual.a, expected.a)) {
        return ::testing::AssertionFailure()
               << "pixel (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << ","
               << int(actual.a) << ") expected (" << int(expected.r) << "," << int(expected.g) << ","
               << int(expected.b) << "," << int(expected.a) << ")";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace gltest

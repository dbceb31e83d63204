/*
 * Creates the application object and takes the game through launch, background and foreground.
 * Launch reads the settings of the game definition and starts the advertisement plug-in, makes
 * sure of a window, chooses a scaling policy from the screen's size in inches, then builds and
 * runs the main scene. The hooks own the single instance, whose destructor ends the audio engine.
 */
#include "app/AWApplication.h"

#include <cmath>
#include <memory>

#include "app/AWGameDefine.h"
#include "app/AWGameManager.h"
#include "app/HelloWorld.h"
#include "base/Trace.h"
#include "eng/audio/AudioEngine.h"
#include "eng/base/Log.h"
#include "eng/core/Engine.h"
#include "eng/platform/Device.h"
#include "sdk/admob/AdMob.h"

namespace {
std::unique_ptr<AWApplication> g_application;
}  // namespace

AWApplication* AWApplication_CreateHook(void*) {
    eng::log("vellora: creating the application");
    // Destroyed before the new one is made: assigning alone would construct the new application
    // first, and the old one's destructor would then end the audio under it.
    g_application.reset();
    g_application = std::make_unique<AWApplication>();
    return g_application.get();
}

void AWApplication_DestroyHook() { g_application.reset(); }

AWApplication::~AWApplication() { eng::AudioEngine::instance().end(); }

void AWApplication::initContextAttributes() {
    eng::ContextAttributes attributes;
    attributes.redBits = 8;
    attributes.greenBits = 8;
    attributes.blueBits = 8;
    attributes.alphaBits = 8;
    attributes.depthBits = 24;
    attributes.stencilBits = 8;
    attributes.multisamplingCount = 0;
    setContextAttributes(attributes);
}

// 1080 x 1920 pixels at 320 dpi are 3.375 x 6 inches, a diagonal of 6.88, which is below
// kTabletInches.
float AWApplication::ScreenDiagonal(float widthPixels, float heightPixels, int dpi) {
    // No density would make every device an infinitely large tablet.
    const float density = static_cast<float>(dpi > 0 ? dpi : kFallbackDpi);
    const float w = widthPixels / density;
    const float h = heightPixels / density;
    // The rounded value is what launch compares, so a screen of 6.996 inches becomes 7.00 and
    // counts as a tablet.
    return std::round(std::sqrt(w * w + h * h) * 100.f) / 100.f;
}

bool AWApplication::applicationDidFinishLaunching() {
    AWGameDefine::Instance()->start();
    VELLORA_TRACE("launch: game definition");
    sdk::admob::init();
    VELLORA_TRACE("launch: advertisement plug-in");

    eng::Engine& engine = eng::Engine::instance();
    eng::View& view = engine.getView();
    if (!view.isWindowCreated()) engine.createWindow(kTitle);
    VELLORA_TRACE("launch: window \"%s\"", view.getTitle().c_str());
    engine.setDisplayStats(false);
    eng::Device::instance().setKeepScreenOn(true);
    engine.setAnimationInterval(1.0f / 60.0f);

    // Read only once a window is sure to exist, since the diagonal and the policy depend on it.
    const eng::Size frame = view.getFrameSize();
    const float diagonal = ScreenDiagonal(frame.width, frame.height, eng::Device::instance().getDPI());
    const bool tablet = diagonal >= kTabletInches;
    view.setDesignResolutionSize(
        kDesignWidth, kDesignHeight,
        tablet ? eng::ResolutionPolicy::EXACT_FIT : eng::ResolutionPolicy::FIXED_WIDTH);
    VELLORA_TRACE("launch: diagonal %.2f in, %s", diagonal, tablet ? "exact-fit" : "fixed-width");

    HelloWorld* scene = HelloWorld::createScene();
    if (!scene) {
        eng::logError("vellora: the main scene could not be set up");
        return false;
    }
    VELLORA_TRACE("launch: main scene");
    // Set after the scene is created but before it runs; code that runs inside createScene()
    // cannot rely on this flag.
    if (AWGameManager* manager = AWGameManager::Instance()) manager->m_bTablet = tablet ? 1 : 0;
    engine.runWithScene(scene);
    VELLORA_TRACE("launch: running");
    return true;
}

void AWApplication::applicationDidEnterBackground() {
    VELLORA_TRACE("background");
    // The scene hears of the pause before animation and audio stop; the return starts animation
    // first and resumes audio last.
    if (HelloWorld* scene = HelloWorld::Instance()) scene->Event_HomeKey();
    eng::Engine::instance().stopAnimation();
    eng::AudioEngine::instance().pauseAll();
}

void AWApplication::applicationWillEnterForeground() {
    VELLORA_TRACE("foreground");
    eng::Engine::instance().startAnimation();
    if (HelloWorld* scene = HelloWorld::Instance()) scene->EventForeground();
    eng::AudioEngine::instance().resumeAll();
}

#pragma once
#include "eng/core/Application.h"

// The application object: what the engine calls before the window exists, at
// launch, and on the trips to the background and back.
class AWApplication : public eng::Application {
public:
    static constexpr const char* kTitle = "Vellora";
    static constexpr float kDesignWidth = 640.f;
    static constexpr float kDesignHeight = 1136.f;
    static constexpr float kTabletInches = 7.0f;
    // A device that reports no density (0 or less) is measured at this one.
    static constexpr int kFallbackDpi = 160;

    AWApplication() = default;
    ~AWApplication() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initContextAttributes() override;

    // The screen diagonal in inches, rounded to hundredths.
    static float ScreenDiagonal(float widthPixels, float heightPixels, int dpi);
};

// The platform's application-creation hook: makes the one AWApplication,
// destroying an earlier one first.
AWApplication* AWApplication_CreateHook(void* javaEnvironment);
// Destroys it before the process ends, while the engine's audio still exists.
void AWApplication_DestroyHook();

#pragma once

namespace eng {

// Sizes of the GL context the window is made with.
struct ContextAttributes {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    int multisamplingCount = 0;
};

// The game's application object. The platform asks it for the context
// attributes, then calls the launch handler; later the background and
// foreground handlers, always on the main thread.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one live application, or null.
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // Sets the context attributes through setContextAttributes before the window exists.
    virtual void initContextAttributes() {}

    static void setContextAttributes(const ContextAttributes& attributes);
    static const ContextAttributes& getContextAttributes();

    // The hook, then the launch handler; returns what the handler returned.
    bool launch();
    bool hasLaunched() const { return m_launched; }

private:
    bool m_launched = false;
};

}  // namespace eng

/*
 * Registers the latest constructed application and the requested context attributes in file-level
 * state, and runs the attribute hook before the launch handler.
 */
#include "eng/core/Application.h"

namespace eng {

namespace {
Application* g_application = nullptr;
ContextAttributes g_contextAttributes;
}  // namespace

Application::Application() { g_application = this; }

Application::~Application() {
    // A later application may have taken the slot; destroying an earlier one must not clear it.
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

void Application::setContextAttributes(const ContextAttributes& attributes) {
    g_contextAttributes = attributes;
}

const ContextAttributes& Application::getContextAttributes() { return g_contextAttributes; }

bool Application::launch() {
    initContextAttributes();
    m_launched = applicationDidFinishLaunching();
    return m_launched;
}

}  // namespace eng

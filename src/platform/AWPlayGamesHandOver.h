#pragma once
#include <functional>
#include <memory>
#include <utility>

#include "eng/core/Engine.h"
#include "eng/platform/MainThreadQueue.h"
#include "platform/AWPlugin_GooglePlayGame.h"

// The Play Games services answer on their own thread; this carries an answer
// to the main thread, where the front acts on it. Made on the main thread, so
// the engine's queue is taken there; used from any thread. Nothing runs once
// the engine or the front is gone.
class AWPlayGamesHandOver {
public:
    using Job = std::function<void(AWPlugin_GooglePlayGame&)>;

    AWPlayGamesHandOver() : m_queue(eng::Engine::instance().mainThreadQueue()) {}

    void Post(Job job) const {
        std::shared_ptr<eng::MainThreadQueue> queue = m_queue.lock();
        if (!queue) return;
        queue->post([job = std::move(job)] {
            if (AWPlugin_GooglePlayGame* front = AWPlugin_GooglePlayGame::Instance()) job(*front);
        });
    }

private:
    std::weak_ptr<eng::MainThreadQueue> m_queue;
};

#pragma once
#include <functional>
#include <memory>
#include <utility>

#include "eng/base/Log.h"
#include "eng/core/Engine.h"
#include "eng/platform/MainThreadQueue.h"
#include "platform/AWPlugin_GooglePlayGame.h"

// The Play Games services answer on their own thread; this carries an answer
// to the main thread, where the front that asked acts on it. Made on the main
// thread, so the engine's queue is taken there; used from any thread. Nothing
// runs once the engine is gone, and an answer for a front released meanwhile
// (at the app's end) is dropped: it never reaches a front made after it.
class AWPlayGamesHandOver {
public:
    using Job = std::function<void(AWPlugin_GooglePlayGame&)>;

    explicit AWPlayGamesHandOver(const AWPlugin_GooglePlayGame& front)
        : m_queue(eng::Engine::instance().mainThreadQueue()), m_front(front.Life()) {}

    void Post(Job job) const {
        std::shared_ptr<eng::MainThreadQueue> queue = m_queue.lock();
        if (!queue) return;
        queue->post([front = m_front, job = std::move(job)] {
            // The front is released on the main thread, so this test cannot race it.
            if (std::shared_ptr<AWPlugin_GooglePlayGame* const> alive = front.lock()) {
                job(**alive);
                return;
            }
            eng::log("playgames: an answer came after the front was released; dropped");
        });
    }

private:
    std::weak_ptr<eng::MainThreadQueue> m_queue;
    std::weak_ptr<AWPlugin_GooglePlayGame* const> m_front;
};

#pragma once
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

// Runs actions per target, targets in the order they first got an action and
// each target's actions in the order they were run. Retains targets and
// actions while they run. Actions added during an update first step on the
// next update; actions removed during an update are not stepped again.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    // For a node's destructor: drops its actions without touching its count.
    void targetDestroyed(const Node* target);

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;
    // The target's running actions, in run order (for tree dumps).
    std::vector<const Action*> actionsOfTarget(const Node* target) const;
    bool isRunning(const Action* action) const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(float dt);
    void reserve(size_t targets);

private:
    static constexpr size_t kSlotRoom = 4;
    struct Slot {
        Action* action;
        uint64_t addedInUpdate;
    };
    // Entries, their slots and the index's nodes live in action memory: a target's
    // first action in steady play reuses what an earlier target left.
    struct Entry {
        Node* target = nullptr;
        std::pmr::vector<Slot> slots;
        bool paused = false;
        bool retainsTarget = true;
    };

    static Entry* makeEntry();
    Entry* find(const Node* target) const;
    void removeByTag(int tag, const Node* target, bool all);
    void removeSlot(Entry& entry, size_t index);
    void compact();

    std::vector<Entry*> m_entries;
    std::pmr::unordered_map<const Node*, Entry*> m_index;
    std::vector<Action*> m_deferredRelease;
    std::vector<Node*> m_releasedTargets;
    std::vector<Entry*> m_freeEntries;
    uint64_t m_updateCount = 0;
    bool m_updating = false;
    bool m_needsCompaction = false;
};

}  // namespace eng

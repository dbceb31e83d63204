/*
 * Steps the actions of each target from one entry per target, whose slots keep run order. Removal
 * has two phases: removeSlot empties the slot and stops the action, then compact erases empty
 * slots, recycles entries and gives back references. While m_updating is set nothing is erased or
 * released, so the index loops survive callbacks that add or remove actions. The outermost update,
 * or a removal made outside one, does the compacting.
 */
#include "eng/actions/ActionManager.h"

#include <algorithm>

#include "eng/actions/Action.h"
#include "eng/actions/ActionMemory.h"
#include "eng/base/Log.h"
#include "eng/core/Node.h"

namespace eng {

ActionManager::ActionManager() : m_index(actionMemory()) { reserve(256); }

ActionManager::~ActionManager() {
    // Outside an update this ends in compact, which moves the emptied entries to the free list, so
    // the loop below deletes them too.
    removeAllActions();
    for (Entry* entry : m_freeEntries)
        delete entry;
}

// The target count covers entries in use as well as free ones: after the constructor's 256,
// reserve(300) makes 44 more, and a smaller number makes none.
void ActionManager::reserve(size_t targets) {
    m_entries.reserve(targets);
    m_index.reserve(targets);
    m_deferredRelease.reserve(targets);
    m_releasedTargets.reserve(targets);
    m_freeEntries.reserve(targets);
    // Free entries with room for a few actions: a target's first action in play takes one.
    while (m_entries.size() + m_freeEntries.size() < targets) {
        m_freeEntries.push_back(makeEntry());
    }
}

ActionManager::Entry* ActionManager::makeEntry() {
    auto* entry = new Entry{nullptr, std::pmr::vector<Slot>(actionMemory())};
    // Erasing slots keeps a vector's capacity, so a recycled entry still has this room.
    entry->slots.reserve(kSlotRoom);
    return entry;
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = m_index.find(target);
    return it == m_index.end() ? nullptr : it->second;
}

// Compares pointers without reading the action. An emptied slot holds null, so a removed action
// counts as not running even before compact.
bool ActionManager::isRunning(const Action* action) const {
    if (!action) return false;
    for (const Entry* entry : m_entries) {
        for (const Slot& slot : entry->slots) {
            if (slot.action == action) return true;
        }
    }
    return false;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // Checked through the target's slots: an action object runs on one target at a time.
    if (action->getTarget() && isRunning(action)) {
        logError("runAction: the action is already running");
        return;
    }
    Entry* entry = find(target);
    if (!entry) {
        if (!m_freeEntries.empty()) {
            entry = m_freeEntries.back();
            m_freeEntries.pop_back();
        } else {
            entry = makeEntry();
        }
        entry->target = target;
        // The argument counts only for a new entry; a target that already has one keeps its
        // current paused state.
        entry->paused = paused;
        target->retain();
        m_entries.push_back(entry);
        m_index.emplace(target, entry);
    }
    action->retain();
    // The stamp makes update skip the slot in the update that added it: added during update 8, the
    // action carries 8 and first steps in update 9. One added between those two updates also
    // carries 8 and steps in 9.
    entry->slots.push_back({action, m_updateCount});
    // The slot is in place before the start, so code reached from startWithTarget can already find
    // the action.
    action->startWithTarget(target);
}

void ActionManager::removeSlot(Entry& entry, size_t index) {
    Action* action = entry.slots[index].action;
    if (!action) return;
    // Emptied before stop runs, so a nested removal of the same slot returns early and the
    // reference is dropped once.
    entry.slots[index].action = nullptr;
    m_needsCompaction = true;
    // Stopping at once ends a sequence that removed itself mid-step: its later
    // children must not run.
    if (action->getTarget()) action->stop();
    if (m_updating) {
        // The action may be the one executing; it is released after the update.
        m_deferredRelease.push_back(action);
    } else {
        action->release();
        compact();
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (Entry* entry : m_entries) {
        for (size_t i = 0; i < entry->slots.size(); ++i) {
            if (entry->slots[i].action == action) {
                removeSlot(*entry, i);
                // The return is needed: removeSlot may have compacted, which moves the entries and
                // slots both loops are walking.
                return;
            }
        }
    }
}

void ActionManager::removeByTag(int tag, const Node* target, bool all) {
    Entry* entry = find(target);
    if (!entry) return;
    for (size_t i = 0; i < entry->slots.size(); ++i) {
        Action* action = entry->slots[i].action;
        if (action && action->getTag() == tag) {
            removeSlot(*entry, i);
            if (!all) return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target) { removeByTag(tag, target, false); }

void ActionManager::removeAllActionsByTag(int tag, const Node* target) { removeByTag(tag, target, true); }

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    const bool updating = m_updating;
    m_updating = true;  // batch the releases, then compact once
    for (size_t i = 0; i < entry->slots.size(); ++i)
        removeSlot(*entry, i);
    // The earlier value is put back rather than false: inside an update the flag must stay set,
    // and that update compacts at its end.
    m_updating = updating;
    if (!m_updating) compact();
}

void ActionManager::targetDestroyed(const Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    // The node is being deleted outright: its reference is not ours to drop,
    // and a new node at the same address must get an entry of its own.
    entry->retainsTarget = false;
    // Lookups by this address fail from here on, though the entry stays in m_entries until compact
    // recycles it.
    m_index.erase(target);
    const bool updating = m_updating;
    m_updating = true;
    for (size_t i = 0; i < entry->slots.size(); ++i)
        removeSlot(*entry, i);
    m_updating = updating;
    if (!m_updating) compact();
}

void ActionManager::removeAllActions() {
    const bool updating = m_updating;
    m_updating = true;
    // Both sizes are read again on each pass, so entries or slots appended by a stop are visited
    // as well.
    for (size_t e = 0; e < m_entries.size(); ++e) {
        Entry* entry = m_entries[e];
        for (size_t i = 0; i < entry->slots.size(); ++i)
            removeSlot(*entry, i);
    }
    m_updating = updating;
    if (!m_updating) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Entry* entry = find(target);
    if (!entry) return nullptr;
    for (const Slot& slot : entry->slots) {
        if (slot.action && slot.action->getTag() == tag) return slot.action;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Entry* entry = find(target);
    if (!entry) return 0;
    return static_cast<size_t>(std::count_if(entry->slots.begin(), entry->slots.end(),
                                             [](const Slot& s) { return s.action != nullptr; }));
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (const Entry* entry : m_entries)
        n += getNumberOfRunningActionsInTarget(entry->target);
    return n;
}

std::vector<const Action*> ActionManager::actionsOfTarget(const Node* target) const {
    std::vector<const Action*> out;
    if (const Entry* entry = find(target)) {
        for (const Slot& slot : entry->slots) {
            if (slot.action) out.push_back(slot.action);
        }
    }
    return out;
}

void ActionManager::pauseTarget(const Node* target) {
    // The paused state lives in the entry, so pausing a target that has no actions leaves nothing
    // behind.
    if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Entry* entry = find(target)) entry->paused = false;
}

void ActionManager::update(float dt) {
    ++m_updateCount;
    // A nested update finds the flag set and leaves both clearing it and compacting to the
    // outermost call.
    const bool outer = !m_updating;
    m_updating = true;
    // Index loops: actions may run new actions (appended) while we walk.
    for (size_t e = 0; e < m_entries.size(); ++e) {
        // Targets and actions are scattered on the heap: fetch the next ones early.
        if (e + 2 < m_entries.size()) __builtin_prefetch(m_entries[e + 2]);
        if (e + 1 < m_entries.size() && !m_entries[e + 1]->slots.empty()) {
            __builtin_prefetch(m_entries[e + 1]->slots.front().action);
        }
        Entry* entry = m_entries[e];
        if (entry->paused) continue;
        for (size_t i = 0; i < entry->slots.size(); ++i) {
            Action* action = entry->slots[i].action;
            if (!action || entry->slots[i].addedInUpdate == m_updateCount) continue;
            // A removal during the step only queues the release, so the pointer stays valid for
            // the checks below.
            action->step(dt);
            // The step may have stopped the action, or paused the target.
            if (i >= entry->slots.size() || entry->slots[i].action != action) continue;
            if (action->isDone()) {
                // Action::stop clears the target, and removeSlot stops only actions that still
                // have one, so the action is not stopped twice.
                action->stop();
                removeSlot(*entry, i);
            }
            // Pausing takes effect at once: the target's remaining actions are not stepped in this
            // update.
            if (entry->paused) break;
        }
    }
    if (outer) {
        m_updating = false;
        compact();
    }
}

void ActionManager::compact() {
    if (m_updating) return;
    // Releasing may destroy nodes and closures that come back here; the flag
    // turns such calls into deferred removals that the loop picks up.
    m_updating = true;
    // Another round runs when a release below caused new removals, since those set
    // m_needsCompaction or queue more releases.
    while (m_needsCompaction || !m_deferredRelease.empty()) {
        m_needsCompaction = false;
        size_t kept = 0;
        for (size_t e = 0; e < m_entries.size(); ++e) {
            Entry* entry = m_entries[e];
            auto& slots = entry->slots;
            slots.erase(
                std::remove_if(slots.begin(), slots.end(), [](const Slot& s) { return s.action == nullptr; }),
                slots.end());
            if (slots.empty()) {
                auto it = m_index.find(entry->target);
                // After targetDestroyed the address may belong to a new node with its own entry,
                // so the index item goes only if it still points here.
                if (it != m_index.end() && it->second == entry) m_index.erase(it);
                if (entry->retainsTarget) m_releasedTargets.push_back(entry->target);
                // Back to the default for the entry's next target; paused needs no reset because
                // addAction sets it.
                entry->retainsTarget = true;
                entry->target = nullptr;
                m_freeEntries.push_back(entry);
            } else {
                // Survivors slide down in order: with A, B and C and B empty, C moves to index 1
                // and the list shrinks to two, so targets keep their run order.
                m_entries[kept++] = entry;
            }
        }
        m_entries.resize(kept);
        // An index loop, because a release may append to this list. Actions go before their
        // targets, so a target's reference outlasts those of its actions queued in the same round.
        for (size_t r = 0; r < m_deferredRelease.size(); ++r)
            m_deferredRelease[r]->release();
        m_deferredRelease.clear();
        for (size_t r = 0; r < m_releasedTargets.size(); ++r)
            m_releasedTargets[r]->release();
        m_releasedTargets.clear();
    }
    m_updating = false;
}

}  // namespace eng

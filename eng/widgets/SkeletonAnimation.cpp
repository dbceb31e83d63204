/*
 * Plays animations on numbered tracks and draws the skeleton's parts as sprites. On each update
 * the active tracks advance, computePose rebuilds the pose, and finished runs are then reported to
 * the listener. The pose starts from the setup values, is overwritten by the tracks in index order
 * and becomes one matrix per part in m_world, which draw uses. m_sprites, m_poses and m_world
 * share the part index of the skeleton data. The sprites are held outside the child list, so z
 * order, opacity and colour are passed on to them by hand.
 */
#include "eng/widgets/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>

#include "eng/base/Log.h"
#include "eng/render/Sprite.h"

namespace eng {

namespace {
// A looping animation much shorter than a frame would otherwise report
// without end; past this many in one update the rest are skipped.
constexpr int kMaxCompletionsPerUpdate = 64;
}  // namespace

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& skeletonFile,
                                                         const std::string& atlasFile, float scale) {
    std::string error;
    std::shared_ptr<SkeletonData> data = SkeletonData::loadFromFiles(skeletonFile, atlasFile, error);
    if (!data) {
        logError("skeleton: %s", error.c_str());
        return nullptr;
    }
    return createWithData(std::move(data), scale);
}

SkeletonAnimation* SkeletonAnimation::createWithData(std::shared_ptr<const SkeletonData> data, float scale) {
    if (!data) return nullptr;
    auto* s = new SkeletonAnimation();
    if (!s->initWithData(std::move(data), scale)) {
        // Deleted directly, because the object has not been handed to autorelease yet.
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

// Gives back the references taken in initWithData; parts without an image have a null slot.
SkeletonAnimation::~SkeletonAnimation() {
    for (Sprite* sprite : m_sprites) {
        if (sprite) sprite->release();
    }
}

bool SkeletonAnimation::initWithData(std::shared_ptr<const SkeletonData> data, float scale) {
    if (!Node::init()) return false;
    m_data = std::move(data);
    m_scale = scale;
    const auto& parts = m_data->parts();
    // Parts without a frame keep their empty slot, so that one index fits all the per-part lists.
    m_sprites.assign(parts.size(), nullptr);
    m_poses.resize(parts.size());
    m_world.resize(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i].frame) continue;
        Sprite* sprite = Sprite::createWithSpriteFrame(parts[i].frame);
        if (!sprite) continue;
        sprite->retain();
        // With the pivot as anchor, the sprite turns and scales around the part's own joint.
        sprite->setAnchorPoint(parts[i].pivot);
        m_sprites[i] = sprite;
    }
    m_completions.reserve(8);
    // Fills the matrices with the setup pose, so the skeleton can be drawn before its first
    // update.
    computePose();
    scheduleUpdate();
    return true;
}

// Creating a track also creates the ones below it: asking for index 3 first makes four. The
// returned pointer is valid only until m_tracks grows or is cleared.
SkeletonAnimation::Track* SkeletonAnimation::track(int index, bool create) {
    if (index < 0 || index >= kMaxTracks) {
        logError("skeleton: no track %d (0 to %d)", index, kMaxTracks - 1);
        return nullptr;
    }
    if (size_t(index) >= m_tracks.size()) {
        if (!create) return nullptr;
        m_tracks.resize(size_t(index) + 1);
    }
    return &m_tracks[size_t(index)];
}

SkeletonAnimation::Track* SkeletonAnimation::trackFor(int trackIndex, const std::string& name, Entry& entry,
                                                      bool loop) {
    // The name is looked up before the track, so an unknown animation neither creates a track nor
    // disturbs a playing one.
    entry = Entry{m_data->findAnimation(name), loop};
    if (!entry.animation) {
        logError("skeleton: no animation '%s'", name.c_str());
        return nullptr;
    }
    return track(trackIndex, true);
}

// Replaces the current entry and drops the queue, without reporting the interrupted animation as
// complete. The pose follows at once instead of at the next update.
bool SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop) {
    Entry entry;
    Track* t = trackFor(trackIndex, name, entry, loop);
    if (!t) return false;
    t->active = true;
    t->current = entry;
    t->queue.clear();
    computePose();
    return true;
}

// On a busy track the delay counts from the end of the entry before it; on an idle one it counts
// from now. Negative delays become 0.
bool SkeletonAnimation::addAnimation(int trackIndex, const std::string& name, bool loop, float delay) {
    Entry entry;
    Track* t = trackFor(trackIndex, name, entry, loop);
    if (!t) return false;
    entry.delay = std::max(0.f, delay);
    if (t->active) {
        t->queue.push_back(entry);
    } else {
        t->active = true;
        t->current = entry;
    }
    return true;
}

void SkeletonAnimation::clearTrack(int trackIndex) {
    if (Track* t = track(trackIndex, false)) {
        t->active = false;
        t->queue.clear();
    }
    // Parts that only this track moved fall back to their setup pose.
    computePose();
}

void SkeletonAnimation::clearTracks() {
    m_tracks.clear();
    computePose();
}

std::string SkeletonAnimation::getCurrentAnimationName(int trackIndex) const {
    if (trackIndex < 0 || size_t(trackIndex) >= m_tracks.size()) return {};
    const Track& t = m_tracks[size_t(trackIndex)];
    return t.active ? t.current.animation->name : std::string();
}

bool SkeletonAnimation::getPartPose(const std::string& part, SkeletonPose& pose) const {
    const int i = m_data->findPart(part);
    if (i < 0) return false;
    // Relative to the parent part and without the skeleton's scale, which is applied only in draw.
    pose = m_poses[size_t(i)];
    return true;
}

void SkeletonAnimation::advance(int index, Track& t, float dt) {
    // A fresh entry spends its first update at time 0, so its first frame is shown and not skipped
    // by a long dt.
    float step = t.current.fresh ? 0.f : dt;
    t.current.fresh = false;
    if (t.current.delay > 0.f) {  // waiting to start on a track that was empty
        t.current.delay -= step;
        if (t.current.delay > 0.f) return;
        // The part of the step beyond the delay is played: 0.1 left and a step of 0.25 start the
        // animation at 0.15.
        step = -t.current.delay;
        t.current.delay = 0.f;
    }
    t.current.time += step;
    // e.ends counts the runs already reported, so each one is reported once. A loop of 0.5 seconds
    // that reaches 1.2 reports two runs and waits for 1.5.
    auto reportEnds = [&](Entry& e) {
        const float d = e.animation->duration;
        if (!e.loop) {
            if (e.ends == 0 && e.time >= d) {
                e.ends = 1;
                m_completions.push_back({index, &e.animation->name});
            }
            return;
        }
        // A loop without length would pass the test below on every turn.
        if (d <= 0.f) return;
        for (int n = 0; e.time >= float(e.ends + 1) * d; ++n) {
            if (n == kMaxCompletionsPerUpdate) {
                // Counts the skipped runs as reported, so they do not come up again in the next
                // update.
                e.ends = int(e.time / d);
                break;
            }
            ++e.ends;
            m_completions.push_back({index, &e.animation->name});
        }
    };
    reportEnds(t.current);
    // One long step can pass through several short entries. With a duration of 1, a delay of 0.2
    // and a time of 1.25, the next entry starts at 0.05.
    while (!t.queue.empty()) {
        const float startAt = t.current.animation->duration + t.queue.front().delay;
        if (t.current.time < startAt) break;
        Entry next = t.queue.front();
        t.queue.erase(t.queue.begin());
        next.fresh = false;
        // The delay is already part of startAt and must not be waited for a second time.
        next.delay = 0.f;
        next.time = t.current.time - startAt;  // the overshoot carries over
        t.current = next;
        reportEnds(t.current);
    }
}

// Rebuilds everything from the setup pose, so nothing remains of an animation that has ended or
// been replaced. Where two tracks drive the same channel, the higher index wins.
void SkeletonAnimation::computePose() {
    const auto& parts = m_data->parts();
    for (size_t i = 0; i < parts.size(); ++i)
        m_poses[i] = parts[i].setup;
    for (const Track& t : m_tracks) {
        if (!t.active || t.current.delay > 0.f) continue;
        const Entry& e = t.current;
        const float d = e.animation->duration;
        // At time 2.5 a loop of length 1 shows 0.5, while a single run holds its last frame. The
        // zero check keeps fmod from returning NaN.
        const float time = e.loop ? (d > 0.f ? std::fmod(e.time, d) : 0.f) : std::min(e.time, d);
        for (const SkeletonData::Timeline& line : e.animation->timelines) {
            SkeletonPose& p = m_poses[size_t(line.part)];
            // The order here must match the channel numbers stored in the timelines.
            float* fields[SkeletonData::kChannelCount] = {&p.x, &p.y, &p.rotation, &p.scaleX, &p.scaleY};
            *fields[line.channel] = SkeletonData::sample(line, time);
        }
    }
    // Reads the parent's finished matrix, so parents must come before their children in the part
    // list.
    for (size_t i = 0; i < parts.size(); ++i) {
        const SkeletonPose& p = m_poses[i];
        // Scales first, then rotates, then moves. The angle is negated because the pose counts
        // rotation in the opposite sense to createRotationZ.
        const Mat4 local = Mat4::createTranslation(p.x, p.y) *
                           Mat4::createRotationZ(-degreesToRadians(p.rotation)) *
                           Mat4::createScale(p.scaleX, p.scaleY);
        m_world[i] = parts[i].parent >= 0 ? m_world[size_t(parts[i].parent)] * local : local;
    }
}

void SkeletonAnimation::update(float dt) {
    // Balanced by the release at the end, which may destroy the object, so no member may be
    // touched after it.
    retain();  // a listener may remove the skeleton
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        if (m_tracks[i].active) advance(int(i), m_tracks[i], dt);
    }
    computePose();
    if (!m_completions.empty()) {
        // Listeners may set, add or clear animations: they run after the
        // tracks have advanced, and the pose follows what they chose.
        for (size_t i = 0; i < m_completions.size(); ++i) {
            if (m_onComplete) m_onComplete(m_completions[i].track, *m_completions[i].animation);
        }
        m_completions.clear();
        computePose();
    }
    release();
}

void SkeletonAnimation::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer) return;
    // Scales the whole skeleton, offsets between the parts included, around the node's origin.
    const Mat4 base = transform * Mat4::createScale(m_scale, m_scale);
    for (size_t i = 0; i < m_sprites.size(); ++i) {
        if (m_sprites[i]) m_sprites[i]->visit(renderer, base * m_world[i], flags);
    }
}

void SkeletonAnimation::setGlobalZOrder(float z) {
    Node::setGlobalZOrder(z);
    for (Sprite* sprite : m_sprites) {
        if (sprite) sprite->setGlobalZOrder(z);
    }
}

void SkeletonAnimation::updateDisplayedOpacity(uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    for (Sprite* sprite : m_sprites) {
        // Uses the displayed opacity that the base call has just worked out, so the order matters.
        if (sprite) sprite->updateDisplayedOpacity(getDisplayedOpacity());
    }
}

void SkeletonAnimation::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    for (Sprite* sprite : m_sprites) {
        if (sprite) sprite->updateDisplayedColor(getDisplayedColor());
    }
}

// Without a name of its own, the skeleton is described by its active animations in track order,
// separated by commas.
std::string SkeletonAnimation::describeName() const {
    if (!getName().empty()) return getName();
    std::string names;
    for (const Track& t : m_tracks) {
        if (!t.active) continue;
        if (!names.empty()) names += ",";
        names += t.current.animation->name;
    }
    return names;
}

}  // namespace eng

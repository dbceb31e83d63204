/*
 * Shows the saved gold less two amounts: what is held, and what the running counts have still to
 * bring in. Hold adds to the first, Count moves a part of it into a run, and that run's scheduled
 * Step works it off. Without a bound owner, Count lets the amount show at once.
 */
#include "ui/AWGoldCounter.h"

#include <algorithm>

#include "app/AWGameManager.h"
#include "board/AWBoardUtil.h"
#include "eng/text/Label.h"
#include "services/AWFontSystem.h"
#include "tables/GameData.h"

namespace {
int Gold() {
    const AWGameManager* manager = AWGameManager::Instance();
    return manager && manager->m_pGameData ? manager->m_pGameData->m_nGold : 0;
}
}  // namespace

void AWGoldCounter::Bind(eng::Node* owner, eng::Label* label) {
    m_pOwner = owner;
    m_pLabel = label;
}

void AWGoldCounter::Hold(int amount) {
    m_nHeld += amount;
    Refresh();
}

void AWGoldCounter::Count(const char* jobPrefix, int amount, float seconds) {
    // Only what is held can arrive, so the count never shows gold that is not there.
    const int take = amount >= 0 ? std::clamp(amount, 0, std::max(m_nHeld, 0))
                                 : std::clamp(amount, std::min(m_nHeld, 0), 0);
    // With 50 held, a count of 80 takes 50; with -30 held, 80 takes 0.
    m_nHeld -= take;
    if (take == 0 || !m_pOwner) {
        Refresh();
        return;
    }
    Run run;
    run.key = AWScheduleKey(jobPrefix);
    run.amount = take;
    run.seconds = seconds;
    m_vecRuns.push_back(run);
    // The job owns a copy of the key, since the vector may move or erase its runs.
    const std::string key = run.key;
    m_pOwner->schedule([this, key](float dt) { Step(key, dt); }, key);
    Refresh();
}

void AWGoldCounter::Step(const std::string& key, float dt) {
    auto it = std::find_if(m_vecRuns.begin(), m_vecRuns.end(), [&key](const Run& r) { return r.key == key; });
    if (it == m_vecRuns.end()) return;
    if (it->elapsed < it->seconds) {
        // 100 over 0.5 s stands at 50 after 0.25 s. Zero seconds fails the test above, so nothing
        // divides by it.
        it->counted = static_cast<int>(it->elapsed / it->seconds * static_cast<float>(it->amount));
        it->elapsed += dt;
        Refresh();
        return;
    }
    m_vecRuns.erase(it);
    Refresh();
    // The last use of the key: the job goes with it.
    if (m_pOwner) m_pOwner->unschedule(key);
}

int AWGoldCounter::Shown() const {
    int notYet = m_nHeld;
    for (const Run& run : m_vecRuns)
        notYet += run.amount - run.counted;
    // Gold 1000, 20 held and a run of 100 with 40 counted show 920.
    return Gold() - notYet;
}

void AWGoldCounter::Refresh() {
    if (m_pLabel) m_pLabel->setString(AWFontSystem::ConvertToComma(std::to_string(Shown())));
}

void AWGoldCounter::Reset() {
    if (m_pOwner)
        for (const Run& run : m_vecRuns)
            m_pOwner->unschedule(run.key);
    m_vecRuns.clear();
    m_nHeld = 0;
    Refresh();
}

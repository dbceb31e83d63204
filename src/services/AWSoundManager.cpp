/*
 * Keeps a table from short sound names to file paths and plays them through the engine's audio.
 * Start caps the playing sounds, starts the engine and preloads, and effects stay off until it has
 * run. After that, playing a name goes through Load when the table lacks it, so the path is built
 * once. The music methods share m_nBGMID, the id to stop, and m_eBGMType, the typed track that
 * retry, switch-on and resume start again.
 */
#include "services/AWSoundManager.h"

#include "eng/audio/AudioEngine.h"

namespace {

// Loaded at start-up; any other name loads the first time it plays.
constexpr const char* kPreloadMusic = "play_bgm1";
constexpr const char* kPreloadEffects[] = {
    "4m",
    "5m",
    "jumpmon_destroy",
    "jumpmon_goal",
    "jumpmon_jump",
    "blockchange",
    "bomb",
    "bonus_time",
    "button_click",
    "buy",
    "cage_destroy",
    "score_count",
    "clear",
    "coin",
    "combo1",
    "combo2",
    "combo3",
    "combo4",
    "cre_candy2",
    "defense_destroy",
    "drop",
    "gameover",
    "ice_crush",
    "snowman_grows",
    "snowman_removed",
    "angel_get",
    "angel_fly",
    "lightning",
    "line",
    "mcolor",
    "object_down",
    "play_click",
    "plus",
    "popup",
    "reward",
    "shuffle",
    "spiral_destroy",
    "star_c",
    "star1",
    "star2",
    "star3",
    "timebomb_destroy",
    "timebomb_explode",
    "timebomb_ticking",
    "tm",
    "w_crush",
    "game_result",
    "mission_clear",
    "big_line",
    "hidden_get",
    "bonus_item",
};

eng::AudioEngine& Audio() { return eng::AudioEngine::instance(); }

}  // namespace

AWSoundManager* AWSoundManager::m_pInstance = nullptr;

AWSoundManager* AWSoundManager::Instance() {
    if (!m_pInstance) m_pInstance = new AWSoundManager();
    return m_pInstance;
}

// The next Instance() builds a new manager with an empty table and effects off, so Start has to
// run again.
void AWSoundManager::release() {
    delete m_pInstance;
    m_pInstance = nullptr;
}

AWSoundManager::AWSoundManager()
    : m_BGMList{"play_bgm1", "play_bgm2", "play_bgm3", "play_bgm4", "play_bgm5"} {
    Audio().setFileLimit(eng::AudioEngine::kFileLimitCapVolume, kFileLimitCount, kFileLimitVolume,
                         kFileLimitStep);
}

void AWSoundManager::Clear() { m_mapPath.clear(); }

void AWSoundManager::Start(int soundOn) {
    // The game's own cap decides what plays: its effects and the music beside them.
    Audio().setMaxAudioInstance(kEffectLimit + 1);
    Audio().lazyInit();
    PreLoadAudioData();
    // 1 switches effects on; 0, 2 or another value leaves them off.
    m_bEffectOn = soundOn == 1;
}

void AWSoundManager::PreLoadAudioData() {
    Load(true, "mp3", kPreloadMusic);
    for (const char* name : kPreloadEffects)
        Load(false, "ogg", name);
}

std::string AWSoundManager::PathOf(bool music, const std::string& extension, const std::string& name) {
    // Music "play_bgm1" with "mp3" gives "Sound/BGM/play_bgm1.mp3"; effect "coin" with "ogg" gives
    // "Sound/coin.ogg".
    return (music ? "Sound/BGM/" : "Sound/") + name + "." + extension;
}

void AWSoundManager::Load(bool music, const std::string& extension, const std::string& name) {
    // The name alone is the key, so the first load of a name fixes its folder and extension until
    // Clear.
    if (m_mapPath.count(name)) return;
    const std::string path = PathOf(music, extension, name);
    // A missing file is remembered all the same; playing it plays nothing.
    Audio().preload(path);
    m_mapPath.Add(name, path);
}

std::string AWSoundManager::GetPath(const std::string& name) const {
    const auto it = m_mapPath.find(name);
    return it == m_mapPath.end() ? std::string() : it->second;
}

void AWSoundManager::PlayEffect(std::string_view name, float volume) {
    if (!m_bEffectOn) return;
    // The count includes the music. With 32 sounds playing one more may start, which makes 33, the
    // engine cap set in Start; at 33 the effect is dropped.
    if (Audio().getPlayingAudioCount() > m_nEffectLimit) return;
    auto it = m_mapPath.find(name);
    if (it == m_mapPath.end()) {
        Load(false, "ogg", std::string(name));
        // Load has just added the name, so this second lookup finds it.
        it = m_mapPath.find(name);
    }
    Audio().play2d(it->second, false, volume);
}

void AWSoundManager::SetEffectState(bool on) { m_bEffectOn = on; }

void AWSoundManager::PlayBGM(eBGMSoundType type, bool force) {
    // Guards the index into m_BGMList, and also turns away the -1 that m_eBGMType holds before a
    // first track.
    if (type < 0 || type >= eBGM_Count) return;
    if (!force && type == m_eBGMType) return;
    m_bNamedBGM = false;
    if (m_nBGMID >= 0) Audio().stop(m_nBGMID);
    const std::string name = m_BGMList[type];
    Load(true, "mp3", name);
    m_nBGMID = Audio().play2d(m_mapPath[name], true, 1.0f);
    m_eBGMType = type;
}

// While one named track holds the flag, further named requests start nothing; a typed track or
// StopBGM clears it. m_eBGMType is left alone, so a retry brings back the typed track.
void AWSoundManager::PlayBGM(const std::string& name, bool loop, bool /*unused*/, float volume) {
    m_strBGMName = name;
    if (m_bNamedBGM) return;
    m_bNamedBGM = true;
    Load(true, "mp3", name);
    m_nBGMID = Audio().play2d(m_mapPath[name], loop, volume);
}

// m_eBGMType and m_nBGMID keep their values, so the same track can be started again later.
void AWSoundManager::StopBGM() {
    m_bNamedBGM = false;
    if (m_nBGMID >= 0) Audio().stop(m_nBGMID);
}

void AWSoundManager::PlayBGM_Retry() { PlayBGM(static_cast<eBGMSoundType>(m_eBGMType), true); }

void AWSoundManager::SetBGMState(bool on) {
    if (!on) {
        StopBGM();
        return;
    }
    // Without a track so far the type is -1, which PlayBGM would refuse, so the first track stands
    // in.
    if (m_eBGMType < 0) m_eBGMType = eBGM_Play1;
    PlayBGM(static_cast<eBGMSoundType>(m_eBGMType), true);
}

// Plays the typed track anew instead of continuing the old instance; does nothing while no id is
// held.
void AWSoundManager::ResumeBGM() {
    if (m_nBGMID < 0) return;
    Audio().stop(m_nBGMID);
    PlayBGM(static_cast<eBGMSoundType>(m_eBGMType), true);
}

void AWSoundManager::setSoundProperty(int mode, int count, float volume, float step) {
    Audio().setFileLimit(mode, count, volume, step);
}

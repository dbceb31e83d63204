#pragma once
#include <string>
#include <string_view>

#include "base/DictionaryE.h"

// The music tracks, indexes into the music list.
enum eBGMSoundType : int {
    eBGM_Play1 = 0,
    eBGM_Play2,
    eBGM_Play3,
    eBGM_Play4,
    eBGM_Play5,
    eBGM_Count,
};

// The game's one front to the engine's audio: short names to file paths, the
// effects switch and the one looping music track. Callers check the music
// switch themselves before they start music.
class AWSoundManager {
public:
    static constexpr int kEffectLimit = 32;
    // Copies of one file beyond this many come at kFileLimitVolume.
    static constexpr int kFileLimitCount = 5;
    static constexpr float kFileLimitVolume = 0.7f;
    static constexpr float kFileLimitStep = 0.05f;

    static AWSoundManager* Instance();
    static void release();

    // Empties the path table; the engine keeps what it cached.
    void Clear();

    // Starts the engine, preloads the start-up list and takes the effects
    // switch from the save data's sound word (GameData::m_nSoundOn, 1 = on).
    void Start(int soundOn);
    void PreLoadAudioData();

    // Builds the path and preloads it the first time a name is seen.
    void Load(bool music, const std::string& extension, const std::string& name);

    // Looks the name up without a copy: a sound already loaded plays without an allocation.
    void PlayEffect(std::string_view name, float volume);
    // Sounds already playing go on.
    void SetEffectState(bool on);
    bool IsEffectOn() const { return m_bEffectOn; }

    // Restarts only when forced or when the type changes. A type outside the
    // music list is refused and changes nothing.
    void PlayBGM(eBGMSoundType type, bool force);
    void PlayBGM(const std::string& name, bool loop, bool unused, float volume);
    void StopBGM();
    void PlayBGM_Retry();
    void SetBGMState(bool on);
    void ResumeBGM();

    void setSoundProperty(int mode, int count, float volume, float step);

    // The path a name was loaded under; "" when it never was.
    std::string GetPath(const std::string& name) const;
    int GetBGMID() const { return m_nBGMID; }

    // -1 until the first track plays; the board manager compares against it.
    int m_eBGMType = -1;

private:
    AWSoundManager();
    static std::string PathOf(bool music, const std::string& extension, const std::string& name);

    static AWSoundManager* m_pInstance;

    int m_nEffectLimit = kEffectLimit;
    DictionaryE<std::string, std::string, std::less<>> m_mapPath;
    const char* m_BGMList[eBGM_Count];
    int m_nBGMID = -1;
    bool m_bEffectOn = false;
    bool m_bNamedBGM = false;
    std::string m_strBGMName;
};

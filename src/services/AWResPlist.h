#pragma once
#include <string>

#include "base/DictionaryE.h"
#include "eng/base/Value.h"

// The game's particle definitions. None ships as a file: each is kept here as
// property-list text and handed out by the file name the effect code asks for.
class AWResPlist {
public:
    static constexpr int kDefinitionCount = 24;

    // A definition as written in the program: its file name and its settings.
    struct Definition {
        const char* fileName;
        const char* settings;
    };
    static const Definition kDefinitions[kDefinitionCount];

    static AWResPlist* Instance();
    static void release();

    // Fills the texts and registers each under its file name; a second call
    // keeps what was registered first.
    void Build();

    void Load_flash();
    void Load_timebomb();
    void Load_switch();
    void Load_star_result();
    void Load_smoke();
    void Load_shine_rainbow();
    void Load_score_in();
    void Load_ring_rainbow();
    void Load_ring();
    void Load_rainbow_point();
    void Load_powder();
    void Load_magic_color();
    void Load_fire_cracker();
    void Load_bonus();
    void Load_BombFire();
    void Load_BombBig_Light1();
    void Load_BeltEffect();
    void Load_pieceParticle();
    void Load_goldbox();
    void Load_fly_gold_sine();
    void Load_rain_fast();
    void Load_rain_normal();
    void Load_rain_slow();
    void Load_bonfire();

    bool IsResPlist() const { return m_bResPlist; }

    // The definition for a path's file name (letter case counts). A bare file
    // name is looked up as it stands. False, and out untouched, when unknown.
    bool GetString(const std::string& path, std::string& out) const;
    // The same definition as a parsed dictionary, kept for later calls; null when unknown.
    const eng::ValueMap* GetDictionary(const std::string& path) const;

    // What follows the last separator; "" when there is none.
    static std::string getFileName(const std::string& path, bool withExtension, char separator);

    // The property-list text of one definition's settings.
    static std::string MakePlistText(const char* settings);

    bool m_bResPlist = true;
    DictionaryE<std::string, std::string> m_Plists;
    std::string m_strDefinition[kDefinitionCount];

private:
    AWResPlist() = default;
    void Load(int index);
    static std::string Key(const std::string& path);

    mutable DictionaryE<std::string, eng::ValueMap> m_Dictionaries;
    static AWResPlist* m_pInstance;
};

#pragma once
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/DictionaryE.h"
#include "base/List.h"
#include "eng/base/Math.h"
#include "eng/render/Types.h"
#include "services/AWEffectKind.h"
#include "tables/AWCommon.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

class AWBoard;

// Object-pool categories; a pool key is the category plus a sub-type.
enum class ObjPropType : int {
    None = 0,
    Block = 1000,
    Panel = 2000,
    UnderLayer = 2800,
    ETC = 3000,
    Particle = 4000,
};

// The ETC sub-type of the bonus shots' trails (a motion streak).
inline constexpr int kEtcBonusStreak = 8;

// One factory row: the object made for a sub-type, set up with its variant number. A row is
// keyed by the kind its category counts in (BlockType, PanelType, EffectKind) or by a number.
struct AWPoolFactoryRow {
    // A new autoreleased object, or null when allocation or set-up fails.
    using Maker = eng::Node* (*)(int variant);

    constexpr AWPoolFactoryRow(int subType, Maker maker, int variant)
        : nSubType(subType), make(maker), nVariant(variant) {}
    constexpr AWPoolFactoryRow(BlockType type, Maker maker, int variant)
        : AWPoolFactoryRow(static_cast<int>(type), maker, variant) {}
    constexpr AWPoolFactoryRow(PanelType type, Maker maker, int variant)
        : AWPoolFactoryRow(static_cast<int>(type), maker, variant) {}
    constexpr AWPoolFactoryRow(EffectKind kind, Maker maker, int variant)
        : AWPoolFactoryRow(static_cast<int>(kind), maker, variant) {}

    int nSubType;
    Maker make;
    int nVariant;
};

// Keeps every node the game shows again and again and hands them out instead
// of creating and destroying them. Objects live until Clear; a handed-out
// object comes back in the state it was made in (see Reset below).
class AWObjectPool {
public:
    // The state a pooled node is handed out in: what it had when it was made.
    struct stDefaults {
        eng::Vec2 position;
        eng::Vec2 anchor;
        int nLocalZ = 0;
        float fGlobalZ = 0.f;
        uint8_t nOpacity = 255;
        eng::Color3B color = eng::Color3B::WHITE;
        int nTag = -1;
        std::string strName;
        bool bFlippedX = false;
        bool bFlippedY = false;
    };
    // In use now and the most ever in use at once, per pool.
    struct stUsage {
        int nInUse = 0;
        int nHighWater = 0;
    };
    // An entry points at its pool's use count, so that a take or a return looks nothing up by name.
    struct stObject {
        bool bUse = false;
        eng::Node* pNode = nullptr;
        int nKey = 0;
        stDefaults defaults;
        stUsage* pUsage = nullptr;
    };
    struct stSprite {
        bool bUse = false;
        eng::Sprite* pSprite = nullptr;
        eng::BlendFunc blend = eng::BlendFunc::ALPHA_PREMULTIPLIED;
        stDefaults defaults;
        stUsage* pUsage = nullptr;
    };

    static AWObjectPool* Instance();
    static void release();
    ~AWObjectPool();

    static int Key(ObjPropType category, int subType) { return static_cast<int>(category) + subType; }
    static int Key(EffectKind kind) { return Key(ObjPropType::Particle, static_cast<int>(kind)); }

    // The pre-created stock.
    void Start();
    bool CreatePool(ObjPropType category, int subType, int count);
    // Grow a pool to at least `count` objects, made now and hidden, so that play takes from
    // stock instead of allocating; a stage build calls these with what the stage can need
    // (AWGrowPoolsForStage). Pools never shrink. They return the pool's size.
    int Reserve(ObjPropType category, int subType, int count);
    int Reserve(EffectKind kind, int count) {
        return Reserve(ObjPropType::Particle, static_cast<int>(kind), count);
    }
    int ReserveSprites(std::string_view frameName, int count, const std::string& folder);

    // Factories; null for a sub-type without a row.
    eng::Node* CreateObj(ObjPropType category, int subType);
    eng::Node* CreateObj_Block(int subType);
    eng::Node* CreateObj_Panel(int subType);
    eng::Node* CreateObj_UnderLayer(int subType);
    eng::Node* CreateObj_ETC(int subType);
    eng::Node* CreateObj_Particle(int subType);
    // The factory rows of a category; a kind without a row is one no class makes.
    static std::span<const AWPoolFactoryRow> FactoryRows(ObjPropType category);
    // The pool can make an object of this key.
    static bool HasClass(ObjPropType category, int subType);

    // Null when the key's factory yields nothing.
    eng::Node* GetObjectHandle(ObjPropType category, int subType, eng::Node* parent, AWBoard* board);
    void SetHandle(ObjPropType category, eng::Node* node, AWBoard* board);
    void Restore(ObjPropType category, int subType, eng::Node* node);
    // The same for an effect node, whose category its kind names.
    eng::Node* GetObjectHandle(EffectKind kind, eng::Node* parent, AWBoard* board) {
        return GetObjectHandle(ObjPropType::Particle, static_cast<int>(kind), parent, board);
    }
    void Restore(EffectKind kind, eng::Node* node) {
        Restore(ObjPropType::Particle, static_cast<int>(kind), node);
    }
    void Restore_Obj(ObjPropType category, int subType, eng::Node* node);
    // Gives a handed-out node back under the key it was taken with; nothing for a node the pool never made.
    void RestoreTaken(eng::Node* node);

    bool CreateSpritePool(const std::string& frameName, int count, const std::string& folder);
    eng::Sprite* GetSpriteHandle(std::string_view frameName, eng::Node* parent, const std::string& folder);
    void RestoreSprite(std::string_view frameName, eng::Sprite* sprite);
    bool CreateSpritePool_Mask(const std::string& frameName, int count, const std::string& folder);
    eng::Sprite* GetSpriteHandle_Mask(std::string_view frameName, eng::Node* parent,
                                      const std::string& folder);
    void RestoreSprite_Mask(std::string_view frameName, eng::Sprite* sprite);

    eng::Node* GetNodeHandle(eng::Node* parent);
    void RestoreNode(eng::Node* node);

    void Clear();
    void ClearMask();
    void Display() {}

    // Pool sizes and use, for tests and the automatic player. Zero for an unknown pool.
    int GetPoolSize(int key) const;
    stUsage GetUsage(int key) const;
    int GetSpritePoolSize(const std::string& frameName) const;
    stUsage GetSpriteUsage(const std::string& frameName) const;
    int GetNodePoolSize() const { return static_cast<int>(m_listNode.size()); }

    // Every take and return finds its entry by the node: hashed, as the pools hold thousands.
    using ObjectIndex = std::unordered_map<eng::Node*, stObject*>;
    using SpriteIndex = std::unordered_map<eng::Sprite*, stSprite*>;
    // Looked up by any string form of the frame's name, so a literal makes no string.
    using SpritePools = DictionaryE<std::string, List<stSprite*>*, std::less<>>;

    std::map<int, List<stObject*>> m_mapObject;
    ObjectIndex m_mapObjectIndex;
    SpritePools m_mapSprite;
    SpriteIndex m_mapSpriteIndex;
    SpritePools m_mapSpriteMask;
    SpriteIndex m_mapSpriteMaskIndex;
    List<stObject*> m_listNode;
    ObjectIndex m_mapNodeIndex;

private:
    AWObjectPool() = default;
    stObject* AddObject(int key, eng::Node* node, bool inUse);
    // usage is null for the mask sprites, whose use is not counted.
    stSprite* AddSprite(List<stSprite*>& list, SpriteIndex& index, stUsage* usage, eng::Sprite* sprite,
                        const std::string& frameName, bool inUse);
    eng::Sprite* MakeSprite(const std::string& frameName, const std::string& folder) const;
    void MarkUsed(stUsage& usage);
    static void MarkFree(stUsage& usage);
    static void ClearSprites(SpritePools& pools, SpriteIndex& index);

    std::map<int, stUsage> m_mapUsage;
    std::map<std::string, stUsage, std::less<>> m_mapSpriteUsage;
    stUsage m_NodeUsage;

    static AWObjectPool* m_pInstance;
};

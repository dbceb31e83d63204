#pragma once
#include <map>
#include <string>
#include <utility>

#include "base/List.h"
#include "eng/base/Math.h"

namespace eng {
class ClippingNode;
class Node;
class Sprite;
}  // namespace eng

class AWBoard;

// A copy of the screen background (and of some floor tiles) drawn only
// inside a shape of stencil sprites, at a fixed draw order in the board's field.
class AWMask {
public:
    static constexpr float kAlphaThreshold = 0.5f;

    AWMask() = default;
    ~AWMask() = default;
    AWMask(const AWMask&) = delete;
    AWMask& operator=(const AWMask&) = delete;

    // Builds the nodes and hangs the clipping node, hidden, in the field at local z.
    void Init(AWBoard* board, int z);
    // Lines the clipped picture up with the screen background behind the board.
    void Build();
    // One stencil sprite; recorded for its owner unless the owner has one already.
    void Add(eng::Node* owner, const std::string& name, const eng::Vec2& pos, float scale,
             const std::string& folder);
    // A sprite drawn only inside the stencil shape.
    void Add_ClipNode(const std::string& name, const eng::Vec3& pos, const std::string& folder);
    void Add_Coords(int column, int row) { m_Coords.Add({column, row}); }
    bool Find_Coords(int column, int row) const;
    void Change_SubStage(bool visible);
    void Clear();

    eng::Node* m_Stencil = nullptr;
    eng::ClippingNode* m_Clipper = nullptr;
    eng::Sprite* m_Background = nullptr;
    AWBoard* m_Board = nullptr;
    std::map<eng::Node*, eng::Sprite*> m_StencilByOwner;
    // The clipping node as the field holds it.
    eng::ClippingNode* m_FieldClipper = nullptr;
    List<eng::Sprite*> m_ClipNodes;
    List<std::pair<int, int>> m_Coords;
};

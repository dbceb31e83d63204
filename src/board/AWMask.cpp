/*
 * Shows a copy of the screen background through a shape built from stencil sprites. Init makes the
 * stencil, the clipping node and the picture, so it has to run before the rest; Build then lines
 * the picture up, while Add widens the shape and Add_ClipNode puts more sprites behind it. Clear
 * gives the sprites back to the pool and nulls the node pointers, after which the drawing methods
 * do nothing until Init runs again.
 */
#include "board/AWMask.h"

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "eng/render/ClippingNode.h"
#include "eng/render/Sprite.h"
#include "services/AWObjectPool.h"
#include "services/AWSpriteSystem.h"

void AWMask::Init(AWBoard* board, int z) {
    m_Board = board;
    m_Stencil = eng::Node::create();
    m_Stencil->setPosition(0.f, 0.f);
    m_Stencil->setAnchorPoint({0.f, 0.f});
    m_Clipper = eng::ClippingNode::create(m_Stencil);
    m_Clipper->setPosition(0.f, 0.f);
    m_Clipper->setAnchorPoint({0.f, 0.f});
    m_Clipper->setInverted(false);
    m_Clipper->setAlphaThreshold(kAlphaThreshold);

    const AWBoardManager* boards = AWBoardManager::Instance();
    const std::string frame =
        boards ? boards->m_BackgroundName : std::string(AWBoardManager::kBackgroundName);
    m_Background =
        AWObjectPool::Instance()->GetSpriteHandle_Mask(frame, nullptr, AWBoardManager::kBackgroundFolder);
    if (m_Background) {
        m_Background->setAnchorPoint({0.f, 0.f});
        m_Background->setScale(2.f);
        // Order -1 keeps the picture behind the Add_ClipNode sprites, which are set to 0.
        m_Clipper->addChild(m_Background, -1);
    }
    m_Clipper->setLocalZOrder(z);
    m_FieldClipper = m_Clipper;
    if (board && board->m_GameField) board->m_GameField->addChild(m_Clipper, z);
    // Stays hidden until Change_SubStage(true).
    m_Clipper->setVisible(false);
}

void AWMask::Build() {
    const AWBoardManager* boards = AWBoardManager::Instance();
    const eng::Sprite* screen = boards ? boards->GetSprite_Background() : nullptr;
    if (!m_Background || !screen || !m_Clipper) return;
    // The two nodes have different parents, so the corner goes through world space and then into
    // the clipping node's space. The result fits the positions at the time of this call.
    const eng::Vec2 origin = screen->convertToWorldSpace({0.f, 0.f});
    m_Background->setPosition(m_Clipper->convertToNodeSpace(origin));
}

void AWMask::Add(eng::Node* owner, const std::string& name, const eng::Vec2& pos, float scale,
                 const std::string& folder) {
    if (!m_Stencil) return;
    eng::Sprite* sprite = AWObjectPool::Instance()->GetSpriteHandle_Mask(name, m_Stencil, folder);
    if (!sprite) return;
    sprite->setPosition(pos);
    sprite->setScale(scale);
    // try_emplace keeps an owner's first sprite. A later one still widens the shape, but has no
    // entry in the map.
    m_StencilByOwner.try_emplace(owner, sprite);
}

void AWMask::Add_ClipNode(const std::string& name, const eng::Vec3& pos, const std::string& folder) {
    if (!m_Clipper) return;
    eng::Sprite* sprite = AWObjectPool::Instance()->GetSpriteHandle_Mask(name, m_Clipper, folder);
    if (!sprite) return;
    sprite->setPosition(pos.x, pos.y);
    sprite->setLocalZOrder(0);
    m_ClipNodes.Add(sprite);
}

bool AWMask::Find_Coords(int column, int row) const {
    for (const auto& [c, r] : m_Coords)
        if (c == column && r == row) return true;
    return false;
}

void AWMask::Change_SubStage(bool visible) {
    if (m_FieldClipper) m_FieldClipper->setVisible(visible);
}

void AWMask::Clear() {
    // These containers hold plain pointers to sprites about to go back to the pool, so they are
    // emptied first.
    m_StencilByOwner.clear();
    m_ClipNodes.clear();
    m_Coords.clear();
    // The sprites go back to the mask pool, so the next board takes them instead of making its own.
    AWObjectPool* pool = AWObjectPool::Instance();
    for (eng::Node* parent : {static_cast<eng::Node*>(m_Stencil), static_cast<eng::Node*>(m_Clipper)}) {
        if (!parent) continue;
        const std::vector<eng::Node*>& children = parent->getChildren();
        // Counts down so that the indexes still to visit stay valid if restoring a sprite takes it
        // out of this list. The background picture is a child of the clipping node and goes back
        // here too.
        for (size_t i = children.size(); i-- > 0;)
            if (auto* sprite = dynamic_cast<eng::Sprite*>(children[i]))
                pool->RestoreSprite_Mask(sprite->getName(), sprite);
    }
    if (m_FieldClipper && m_FieldClipper->getParent()) m_FieldClipper->removeFromParentAndCleanup(true);
    m_FieldClipper = nullptr;
    m_Clipper = nullptr;
    m_Stencil = nullptr;
    m_Background = nullptr;
}

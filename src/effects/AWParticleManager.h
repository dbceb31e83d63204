#pragma once
#include <string>

namespace eng {
class Node;
class ParticleSystemQuad;
}  // namespace eng

// The effect manager. This much serves start-up and the board manager: the
// line mesh's link to the playing board's field node and particle systems
// from the built-in definitions. The line shader, the mesh itself and the
// effect factories come with the visual effects.
class AWParticleManager {
public:
    static constexpr const char* kPackFolder = "pack/";

    static AWParticleManager* Instance();
    static void release();

    // Builds the line shader and the shared line mesh once they exist; until
    // then there is no mesh and the link operations have nothing to move.
    void Start();
    void Update(float dt);
    void SetLink_LineMesh(eng::Node* node);
    void NullLink();
    // Takes the line mesh out of the scene and lets it go.
    void Clear();

    // A quad particle system from the built-in definition of that name; null
    // when no definition has the name.
    eng::ParticleSystemQuad* Create_ParticleSystemQuad(const std::string& name);

    // The shared line mesh (retained) and the node it hangs under now.
    eng::Node* m_pLineMesh = nullptr;
    eng::Node* m_pLinkNode = nullptr;

private:
    AWParticleManager() = default;
    static AWParticleManager* m_pInstance;
};

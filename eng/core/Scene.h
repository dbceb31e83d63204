#pragma once
#include "eng/core/Node.h"

namespace eng {

// The root of what the engine runs; as large as the design resolution.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* typeName() const override { return "Scene"; }

protected:
    Scene() = default;
};

}  // namespace eng

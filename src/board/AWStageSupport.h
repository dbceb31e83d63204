#pragma once
#include <string>

class AWTableStage;

// Why a board cannot be built from this record with the piece and panel
// classes the object pool can make; empty when it can. Every other kind
// joins the pool's factory tables as its class arrives.
std::string AWStageRefusal(const AWTableStage& stage, int stageNo, int boardIndex);

#pragma once
#include <string>
#include <string_view>

class AWTableStage;

namespace pack {

// Fills the vocabulary once; the stage reader needs it.
void StartVocabulary();

// The record as a stage file: every field under its key, in record order,
// names written as names (a value without a name as its number). Compact for
// the asset tree, indented for people.
std::string StageToJson(AWTableStage& stage, bool pretty);

// The plain text of a stage file given as a scrambled .stg or as plain JSON.
std::string StageText(const std::string& path, const std::string& bytes);

}  // namespace pack

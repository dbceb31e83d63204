#pragma once
#include "eng/base/Math.h"

namespace eng {
class Label;
class Node;
}  // namespace eng

// What the screens' and the popups' label records share: a label that must
// follow a change of text language.
struct AWFontRecord {
    int nIndex = 0;  // text row
    bool bMoveNode = false;
    float fFontSize = 0.f;
    float fAnchorX = 0.f;
    int nTableType = 0;  // eCSV_DataType
    eng::Node* pMoveNode = nullptr;
    int nLimitWidth = 0;
    float fMoveNodeBaseX = 0.f;
    float fLabelBaseX = 0.f;
    bool bOutline = false;
    eng::Color4B OutlineColor;
    float fOutlineSize = 0.f;
    eng::Label* pLabel = nullptr;
};

// How a record's label is made again.
struct AWLabelRebuild {
    enum class Font { Language, NanumGothic, PoetsenOne };

    Font font = Font::Language;
    // Screens keep the old label's global z (cut to a whole number); popups set their own, or
    // keep a higher one the label was lifted to (a text over an opaque picture).
    bool bKeepGlobalZ = true;
    float fGlobalZ = 0.f;
};

// Scales a label down (never up) so that its content fits maxWidth by maxHeight; a limit of 0
// is none. A text too long for its button or box shrinks instead of running over it; with
// `wrap`, the label's box is its own: a text of several words too wide for maxWidth wraps at
// that width first, any other has no box.
void AWFitLabel(eng::Label* label, float maxWidth, float maxHeight = 0.f, bool wrap = false);

// Reads the record's text again in the current language and replaces its
// label in the parent by a new one with the old one's text colour, position,
// z-orders, dimensions and alignments; then moves a too-wide label left with
// its companion. False, and the old label left as it is, when it has no
// parent or no label could be made.
bool AWRebuildRecord(AWFontRecord& record, const AWLabelRebuild& how);

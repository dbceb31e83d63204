#include "ui/AWLabelRebuild.h"

#include <algorithm>
#include <cmath>

#include "eng/text/Label.h"
#include "services/AWFontSystem.h"
#include "tables/AWCSVSystem.h"

namespace {

// A label wider than its limit moves left by the whole points of the excess,
// together with its companion node, from their recorded base positions.
void MoveWithCompanion(const AWFontRecord& record) {
    const float width = record.pLabel->getContentSize().width;
    if (width <= static_cast<float>(record.nLimitWidth)) return;
    const float excess = std::trunc(width - static_cast<float>(record.nLimitWidth));
    if (record.pMoveNode)
        record.pMoveNode->setPosition(record.fMoveNodeBaseX - excess, record.pMoveNode->getPositionY());
    record.pLabel->setPosition(record.fLabelBaseX - excess, record.pLabel->getPositionY());
}

// Whether the text may wrap at `width`: a word broken inside reads worse than a smaller text,
// so every word must fit. Scripts written without blanks (three-byte characters: CJK, kana,
// Thai) break between their words anyway.
bool WrapsAt(eng::Label& label, float width) {
    const std::string text = label.getString();
    if (std::any_of(text.begin(), text.end(), [](char c) { return (c & 0xE0) == 0xE0; })) return true;
    if (text.find(' ') == std::string::npos) return false;
    bool fits = true;
    for (size_t start = 0; fits && start < text.size();) {
        size_t end = text.find_first_of(" \n", start);
        if (end == std::string::npos) end = text.size();
        if (end > start) {
            label.setString(text.substr(start, end - start));
            fits = label.getContentSize().width <= width;
        }
        start = end + 1;
    }
    label.setString(text);
    return fits;
}

}  // namespace

void AWFitLabel(eng::Label* label, float maxWidth, float maxHeight, bool wrap) {
    if (!label) return;
    // The box is decided here each time: a rebuild keeps the box the last language's text needed.
    if (wrap) label->setDimensions(0.f, 0.f);
    if (wrap && maxWidth > 0.f && label->getContentSize().width > maxWidth && WrapsAt(*label, maxWidth))
        label->setDimensions(maxWidth, 0.f);
    const eng::Size size = label->getContentSize();
    float scale = 1.f;
    if (maxWidth > 0.f && size.width > maxWidth) scale = maxWidth / size.width;
    if (maxHeight > 0.f && size.height > maxHeight) scale = std::min(scale, maxHeight / size.height);
    label->setScale(scale);
}

bool AWRebuildRecord(AWFontRecord& record, const AWLabelRebuild& how) {
    eng::Label* old = record.pLabel;
    if (!old || !old->getParent()) return false;
    AWFontSystem* fonts = AWFontSystem::Instance();
    const std::string text = AWCSVSystem::Instance()->getValue(static_cast<eCSV_DataType>(record.nTableType),
                                                               record.nIndex, fonts->m_strColumn);

    const eng::Color4B textColor = old->getTextColor();
    const eng::Color3B color{textColor.r, textColor.g, textColor.b};
    const eng::Vec2 position = old->getPosition();
    const int localZ = old->getLocalZOrder();
    const float globalZ = how.bKeepGlobalZ ? std::trunc(old->getGlobalZOrder())
                                           : std::max(how.fGlobalZ, old->getGlobalZOrder());
    const eng::Size dimensions = old->getDimensions();
    const eng::TextHAlignment hAlign = old->getHorizontalAlignment();
    const eng::TextVAlignment vAlign = old->getVerticalAlignment();
    const int fontSize = static_cast<int>(record.fFontSize);

    using Factory =
        eng::Label* (AWFontSystem::*)(const std::string&, float, float, int, const eng::Color3B&, int, float,
                                      const eng::Size&, eng::TextHAlignment, eng::TextVAlignment);
    Factory factory = &AWFontSystem::GetLabel;
    if (how.font == AWLabelRebuild::Font::NanumGothic) factory = &AWFontSystem::GetText_NanumGothic;
    if (how.font == AWLabelRebuild::Font::PoetsenOne) factory = &AWFontSystem::GetText_PoetsenOne;
    eng::Label* label = (fonts->*factory)(text, position.x, position.y, localZ, color, fontSize,
                                          record.fAnchorX, dimensions, hAlign, vAlign);
    // Without a new label the old one stays, so the screen never loses its text.
    if (!label) return false;

    if (record.bOutline) label->enableOutline(record.OutlineColor, static_cast<int>(record.fOutlineSize));
    label->setGlobalZOrder(globalZ);
    eng::Node* parent = old->getParent();
    old->removeFromParentAndCleanup(true);
    parent->addChild(label, localZ);
    record.pLabel = label;
    if (record.bMoveNode) MoveWithCompanion(record);
    return true;
}

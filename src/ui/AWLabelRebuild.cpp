#include "ui/AWLabelRebuild.h"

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

}  // namespace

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
    const float globalZ = how.bKeepGlobalZ ? std::trunc(old->getGlobalZOrder()) : how.fGlobalZ;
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

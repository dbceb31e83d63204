/*
 * Names the placements that alignLine and alignBlock turn into offsets.
 */
#pragma once

namespace eng {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

}  // namespace eng

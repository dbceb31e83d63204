#pragma once
#include <string>
#include <string_view>

#include "eng/base/Value.h"

namespace eng::plist {

// Reads an XML property list whose root holds a dict (dict, array, string,
// integer, real, true, false, date, data). Numbers are read leniently: the text
// of an <integer> that is not a whole number ("1.5") keeps its fraction as a
// double. Text that is not such a property list gives an empty map.
ValueMap parseDictionary(std::string_view xmlText);

// The asset through FileUtils' search paths, parsed as above.
ValueMap loadDictionary(const std::string& assetName);

}  // namespace eng::plist

#pragma once
#include <set>
#include <string>
#include <vector>

namespace eng {

class Image;

// What happens when a sprite frame or an image is asked for that the assets
// do not hold. Off (the default, for unit tests) the request yields null. On
// (the app switches it on for window, offscreen and bot runs) the frame cache
// and texture cache answer with a labelled placeholder, and every missing name
// is appended once to "missing_assets.txt" in the writable folder.
class MissingAssets {
public:
    static MissingAssets& instance();

    void setPlaceholdersEnabled(bool enabled) { m_placeholders = enabled; }
    bool placeholdersEnabled() const { return m_placeholders; }

    // Records a missing name; true the first time the name is seen.
    bool report(const std::string& name);
    // Every missing name, in the order first asked for.
    const std::vector<std::string>& names() const { return m_names; }
    void reset();

    // A dark tile with a magenta border and the name written across it.
    static Image makePlaceholderImage(const std::string& label, int width, int height);

private:
    MissingAssets() = default;

    bool m_placeholders = false;
    std::vector<std::string> m_names;
    std::set<std::string> m_seen;
};

}  // namespace eng

#pragma once

#include <vector>

#include <Rocket/Core/Element.h>

namespace Rocket::Core {

// A run of text inside an element; styled entirely by inheritance from its parent.
class ElementText : public Element {
public:
    struct Fragment {
        Vector2f position;  // top-left of the line's text, relative to this element's origin
        String text;
        float width = 0;
    };

    explicit ElementText(const String& text);

    const String& GetText() const { return text; }
    void SetText(const String& text);
    std::vector<Fragment>& GetFragments() { return fragments; }

private:
    String text;
    std::vector<Fragment> fragments;
};

}  // namespace Rocket::Core

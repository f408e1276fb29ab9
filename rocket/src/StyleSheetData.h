#pragma once

#include <memory>
#include <vector>

#include <Rocket/Core/StyleSheet.h>

#include "Property.h"

namespace Rocket::Core {

// One compound selector: tag, id, classes and pseudo-classes, all of which must match.
struct SimpleSelector {
    String tag;  // empty or "*" for any
    String id;
    std::vector<String> classes;
    std::vector<String> pseudo_classes;
};

// Compounds from left to right; combinators[i] joins parts[i] and parts[i + 1]
// (' ' descendant, '>' child).
struct Selector {
    std::vector<SimpleSelector> parts;
    std::vector<char> combinators;
    int specificity = 0;
};

struct StyleRule {
    Selector selector;
    // Shared by the rules of one selector list, so a long list costs no copies.
    std::shared_ptr<const std::vector<Property>> properties;
    int order = 0;  // source order, across combined sheets
};

struct StyleSheetData {
    std::vector<StyleRule> rules;
    int next_order = 0;
};

class SelectorParser {
public:
    // Parses one selector (no commas); false on anything unsupported.
    static bool Parse(const String& text, Selector& selector);
};

}  // namespace Rocket::Core

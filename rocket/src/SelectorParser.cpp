/*
 * Parses one selector into compounds, the combinators between them and a specificity. The text is
 * read once from left to right: the inner loop gathers the pieces of a compound, the outer loop
 * then looks for white space or '>' before the next one. StyleResolver matches elements against
 * the result.
 */
#include <cctype>

#include "StyleSheetData.h"

namespace Rocket::Core {

namespace {
bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}
}  // namespace

// On false the selector may already hold the compounds read so far, so callers must not use it.
bool SelectorParser::Parse(const String& text, Selector& selector)
{
    selector = Selector();
    std::size_t i = 0, n = text.size();
    char pending = 0;  // combinator before the next compound
    auto skipSpace = [&]() {
        bool any = false;
        while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i, any = true;
        return any;
    };
    skipSpace();
    while (i < n) {
        SimpleSelector part;
        bool any = false;
        while (i < n) {
            char c = text[i];
            if (c == '*') {
                ++i;
                any = true;
            } else if (isNameChar(c)) {
                std::size_t b = i;
                while (i < n && isNameChar(text[i])) ++i;
                // A second tag name in one compound, as in "div*p", is refused.
                if (!part.tag.empty()) return false;
                part.tag = String(text.substr(b, i - b)).ToLower();
                any = true;
            } else if (c == '#' || c == '.' || c == ':') {
                std::size_t b = ++i;
                while (i < n && isNameChar(text[i])) ++i;
                // A marker needs a name after it. Ids and classes keep their case below, while
                // tags and pseudo classes are lowered.
                if (i == b) return false;
                String name = text.substr(b, i - b);
                if (c == '#') part.id = name;
                else if (c == '.') part.classes.push_back(name);
                else part.pseudo_classes.push_back(name.ToLower());
                any = true;
            } else {
                break;
            }
        }
        if (!any) return false;
        // combinators[k] stands between parts[k] and parts[k + 1], so "ul > li a" stores '>' and '
        // ' for three parts.
        if (!selector.parts.empty()) selector.combinators.push_back(pending ? pending : ' ');
        selector.parts.push_back(std::move(part));
        pending = 0;
        bool space = skipSpace();
        if (i < n && text[i] == '>') {
            pending = '>';
            ++i;
            skipSpace();
            if (i >= n) return false;
        } else if (i < n && !space) {
            return false;  // an unsupported character such as '[' or '+'
        }
    }
    // Descendant matching backtracks; a bound on compounds bounds its cost.
    if (selector.parts.empty() || selector.parts.size() > 16) return false;
    // An id weighs 10000, a class or pseudo class 100 and a tag 1, summed over the compounds: "#a
    // div.b:hover" gives 10000 + 200 + 1 = 10201.
    for (const SimpleSelector& p : selector.parts)
        selector.specificity += (p.id.empty() ? 0 : 10000) +
                                100 * static_cast<int>(p.classes.size() + p.pseudo_classes.size()) +
                                (p.tag.empty() ? 0 : 1);
    return true;
}

}  // namespace Rocket::Core

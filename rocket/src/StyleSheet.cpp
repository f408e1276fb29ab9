/*
 * Reads style sheet text into a list of rules and joins two such lists into a new sheet. Loading
 * blanks the comments, then goes from brace to brace: the body becomes one property list, and each
 * selector before it becomes a rule that shares this list. Errors are logged with their line and
 * cost only the declaration, selector or rule concerned, except that an unclosed rule ends the
 * reading. Each rule takes the next order number, which decides between rules of equal
 * specificity, so numbers must keep growing over repeated loads and when sheets are combined.
 */
#include <Rocket/Core/StyleSheet.h>

#include <algorithm>
#include <memory>

#include <Rocket/Core/Log.h>
#include <Rocket/Core/StringUtilities.h>

#include "StyleSheetData.h"

namespace Rocket::Core {

StyleSheetData& Data(const StyleSheet& sheet)
{
    return *sheet.data;
}

// The count starts at 1, which is the creator's own reference.
StyleSheet::StyleSheet() : ReferenceCountable(1), data(std::make_unique<StyleSheetData>()) {}

StyleSheet::~StyleSheet() = default;

namespace {

// Line numbers of offsets visited in increasing order, counted once over the
// text: counting from the start for every rule made large sheets quadratic.
class LineCounter {
public:
    // Keeps only a reference, so the text must outlive the counter and stay unchanged.
    explicit LineCounter(const String& text) : text(text) {}
    int at(std::size_t offset)
    {
        offset = std::min(offset, text.size());
        // An offset before the last one is still answered correctly, by counting again from the
        // start.
        if (offset < counted) {
            counted = 0;
            line = 1;
        }
        for (; counted < offset; ++counted)
            if (text[counted] == '\n') ++line;
        return line;
    }

private:
    const String& text;
    std::size_t counted = 0;
    int line = 1;
};

// Comments become blanks so that offsets (and line numbers) stay the same.
String stripComments(const String& text)
{
    String out(text);
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] == '/' && out[i + 1] == '*') {
            std::size_t end = out.find("*/", i + 2);
            // A comment that is never closed blanks everything up to the end.
            std::size_t stop = end == std::string::npos ? out.size() : end + 2;
            for (std::size_t k = i; k < stop; ++k)
                if (out[k] != '\n') out[k] = ' ';
            i = stop - 1;
        }
    }
    return out;
}

}  // namespace

// Adds to the rules already present. True when at least one rule was added, even if other parts
// were dropped, or when the text holds nothing but blanks and comments.
bool StyleSheet::LoadStyleSheet(const String& rcss, const String& source)
{
    const String where = source.empty() ? String("style sheet") : source;
    String text = stripComments(rcss);
    LineCounter lines(text);
    std::size_t i = 0;
    int added = 0;
    bool clean = true;
    while (i < text.size()) {
        std::size_t open = text.find('{', i);
        if (open == std::string::npos) {
            if (std::size_t stray = text.find_first_not_of(" \t\r\n", i); stray != std::string::npos) {
                Log::Message(Log::LT_WARNING, "%s:%d: text after the last rule ignored", where.c_str(),
                             lines.at(stray));
                clean = false;
            }
            break;
        }
        std::size_t close = text.find('}', open);
        if (close == std::string::npos) {
            Log::Message(Log::LT_ERROR, "%s:%d: rule without a closing '}' ignored", where.c_str(),
                         lines.at(open));
            clean = false;
            break;
        }
        String selectors = text.substr(i, open - i);
        String body = text.substr(open + 1, close - open - 1);
        const std::size_t first = selectors.find_first_not_of(" \t\r\n");
        // Messages name the line where the selector text begins, not the blank lines before it;
        // without a selector it is the line of the brace.
        int line = lines.at(first == std::string::npos ? open : i + first);
        // Moved on before the checks below, so that a rule skipped with continue is not read
        // again.
        i = close + 1;
        // A missing '}' shows up here: in "a { b { c }" the body reaches to the first '}' and
        // contains a second '{'.
        if (selectors.find('}') != std::string::npos || body.find('{') != std::string::npos) {
            Log::Message(Log::LT_ERROR, "%s:%d: malformed rule ignored", where.c_str(), line);
            clean = false;
            continue;
        }

        auto properties = std::make_shared<std::vector<Property>>();
        StringList declarations;
        StringUtilities::ExpandString(declarations, body, ';');
        for (const String& declaration : declarations) {
            if (declaration.empty()) continue;
            // Only the first colon separates name and value, so the value may contain more of
            // them.
            std::size_t colon = declaration.find(':');
            String reason = "missing ':'";
            std::vector<Property> parsed;
            if (colon == std::string::npos ||
                !PropertyParser::Parse(StringUtilities::StripWhitespace(declaration.substr(0, colon)),
                                       StringUtilities::StripWhitespace(declaration.substr(colon + 1)), source,
                                       parsed, reason)) {
                Log::Message(Log::LT_WARNING, "%s:%d: '%s' ignored: %s", where.c_str(), line, declaration.c_str(),
                             reason.c_str());
                clean = false;
                continue;
            }
            properties->insert(properties->end(), parsed.begin(), parsed.end());
        }

        StringList list;
        StringUtilities::ExpandString(list, selectors, ',');
        for (const String& text_selector : list) {
            Selector selector;
            if (!SelectorParser::Parse(text_selector, selector)) {
                Log::Message(Log::LT_WARNING, "%s:%d: selector '%s' not understood; rule ignored", where.c_str(),
                             line, text_selector.c_str());
                clean = false;
                continue;
            }
            // Each selector of a list gets a rule and a number of its own. The properties may be
            // empty if all declarations were dropped.
            data->rules.push_back({std::move(selector), properties, data->next_order++});
            ++added;
        }
    }
    return added > 0 || (clean && text.find_first_not_of(" \t\r\n") == std::string::npos);
}

// Returns a new sheet whose one reference belongs to the caller; neither source sheet changes, and
// sheet may be null. Its rules are numbered after this sheet's: with next_order at 3 here, they
// get 3, 4 and so on, and win at equal specificity.
StyleSheet* StyleSheet::CombineStyleSheet(const StyleSheet* sheet) const
{
    StyleSheet* combined = new StyleSheet();
    StyleSheetData& out = *combined->data;
    out.rules = data->rules;
    out.next_order = data->next_order;
    if (sheet) {
        for (const StyleRule& rule : sheet->data->rules) {
            out.rules.push_back(rule);
            out.rules.back().order = out.next_order++;
        }
    }
    return combined;
}

int StyleSheet::GetNumRules() const
{
    return static_cast<int>(data->rules.size());
}

}  // namespace Rocket::Core

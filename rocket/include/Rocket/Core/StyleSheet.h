#pragma once

#include <memory>

#include <Rocket/Core/ReferenceCountable.h>
#include <Rocket/Core/Types.h>

namespace Rocket::Core {

struct StyleSheetData;

// A parsed RCSS sheet: rules with selectors, specificity and source order.
class StyleSheet : public ReferenceCountable {
public:
    StyleSheet();
    ~StyleSheet() override;

    // Parses RCSS text and appends its rules; source names the origin in log messages.
    // Malformed rules are logged and skipped. Returns whether anything parsed.
    bool LoadStyleSheet(const String& rcss, const String& source);
    // A new sheet (one reference, the caller's) holding this sheet's rules followed by
    // sheet's, so sheet wins among equal specificity.
    StyleSheet* CombineStyleSheet(const StyleSheet* sheet) const;
    int GetNumRules() const;

private:
    friend StyleSheetData& Data(const StyleSheet& sheet);
    std::unique_ptr<StyleSheetData> data;
};

}  // namespace Rocket::Core

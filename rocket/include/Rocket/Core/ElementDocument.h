#pragma once

#include <Rocket/Core/Element.h>

namespace Rocket::Core {

// The root element of a loaded document (the RML body); its id is the document id.
class ElementDocument : public Element {
public:
    enum FocusFlags { NONE = 0, MODAL = 1 << 0, FOCUS = 1 << 1 };

    explicit ElementDocument(const String& tag = "body");
    ~ElementDocument() override;

    void SetTitle(const String& title);
    const String& GetTitle() const;
    // The path the document was loaded from ("" for one made in memory).
    const String& GetSourceURL() const;

    // Adds a reference on sheet and releases the previous one; the document is
    // re-styled at the next update.
    void SetStyleSheet(StyleSheet* sheet);

    void PullToFront();
    void PushToBack();
    // Makes the document visible ("show"); with FOCUS it also takes the focus.
    void Show(int focus_flags = FOCUS);
    void Hide();
    // Unloads the document from its context at the next update.
    void Close();
    bool IsModal() const;
};

}  // namespace Rocket::Core

#pragma once

#include <memory>

#include <Rocket/Core/Input.h>
#include <Rocket/Core/ReferenceCountable.h>
#include <Rocket/Core/Types.h>

namespace Rocket::Core {

struct ContextData;
class RenderInterface;

// A set of documents sharing one screen area, input focus and hover state. Made by
// CreateContext; the creator holds one reference. UI thread only.
class Context : public ReferenceCountable {
public:
    ~Context() override;

    const String& GetName() const;
    // Documents are re-laid out and receive "resize" at the next update when it changes.
    void SetDimensions(const Vector2i& dimensions);
    const Vector2i& GetDimensions() const;

    // Runs OnUpdate hooks, then styles and lays out what changed; an idle update does
    // no layout and allocates nothing.
    bool Update();
    // Draws every shown document through the render interface, in paint order.
    bool Render();

    // A new empty document with one reference for the caller.
    ElementDocument* CreateDocument(const String& tag = "body");
    // Loads an RML file through the file interface. The result carries one reference for
    // the caller (the context keeps its own); null, with a log line, on failure.
    ElementDocument* LoadDocument(const String& document_path);
    ElementDocument* LoadDocumentFromMemory(const String& rml, const String& source_url = "");
    void UnloadDocument(ElementDocument* document);
    void UnloadAllDocuments();
    // By id (the body's id); null when no such document is loaded.
    ElementDocument* GetDocument(const String& id);
    ElementDocument* GetDocument(int index);
    int GetNumDocuments() const;

    Element* GetHoverElement() const;
    Element* GetFocusElement() const;
    // Parent of every document.
    Element* GetRootElement() const;
    RenderInterface* GetRenderInterface() const;

    // Input; each returns true when no handler stopped the event.
    bool ProcessKeyDown(Input::KeyIdentifier key_identifier, int key_modifier_state);
    bool ProcessKeyUp(Input::KeyIdentifier key_identifier, int key_modifier_state);
    bool ProcessTextInput(word character);
    bool ProcessTextInput(const String& string);
    void ProcessMouseMove(int x, int y, int key_modifier_state);
    // Buttons: 0 left, 1 right, 2 middle.
    void ProcessMouseButtonDown(int button_index, int key_modifier_state);
    void ProcessMouseButtonUp(int button_index, int key_modifier_state);
    // Negative is away from the user.
    bool ProcessMouseWheel(int wheel_delta, int key_modifier_state);

private:
    friend Context* CreateContext(const String& name, const Vector2i& dimensions, RenderInterface* render_interface);
    friend ContextData& Data(const Context& context);
    Context(const String& name, RenderInterface* render_interface);
    std::unique_ptr<ContextData> data;
};

}  // namespace Rocket::Core

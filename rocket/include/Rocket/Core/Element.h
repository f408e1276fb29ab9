#pragma once

#include <memory>
#include <vector>

#include <Rocket/Core/Box.h>
#include <Rocket/Core/ComputedValues.h>
#include <Rocket/Core/ReferenceCountable.h>
#include <Rocket/Core/Types.h>
#include <Rocket/Core/Variant.h>

namespace Rocket::Core {

struct ElementData;
class ElementInstancer;

// A node of a document: tag, id, classes, attributes, style, box and children.
// Parents hold one reference on each child. Everything runs on the UI thread.
class Element : public ReferenceCountable {
public:
    explicit Element(const String& tag);
    virtual ~Element();

    const String& GetTagName() const;
    const String& GetId() const;
    void SetId(const String& id);

    // Attributes; "id", "class" and "style" also set the id, classes and inline style.
    void SetAttribute(const String& name, const String& value);
    String GetAttribute(const String& name, const String& default_value = "") const;
    bool HasAttribute(const String& name) const;
    void RemoveAttribute(const String& name);
    const XMLAttributes& GetAttributes() const;

    void SetClass(const String& class_name, bool activate);
    bool IsClassSet(const String& class_name) const;
    void SetClassNames(const String& class_names);
    String GetClassNames() const;
    // Pseudo-classes such as "hover", "active", "focus".
    void SetPseudoClass(const String& pseudo_class, bool activate);
    bool IsPseudoClassSet(const String& pseudo_class) const;

    // Inline style declarations (as in the style attribute); false when the value does not parse.
    bool SetProperty(const String& name, const String& value);
    void RemoveProperty(const String& name);
    // The computed style as of the last Context::Update.
    const ComputedValues& GetComputedValues() const;
    // The owner document's style sheet, or null.
    StyleSheet* GetStyleSheet() const;

    Element* GetParentNode() const;
    int GetNumChildren() const;
    Element* GetChild(int index) const;
    // Takes a reference on child, which must not have a parent.
    void AppendChild(Element* child);
    // Inserts child before adjacent (appends when adjacent is not a child).
    void InsertBefore(Element* child, Element* adjacent);
    // Detaches child and drops this element's reference; false when it is not a child.
    bool RemoveChild(Element* child);
    bool HasChildNodes() const;
    // Depth-first search of this element and its descendants.
    Element* GetElementById(const String& id);
    void GetElementsByTagName(std::vector<Element*>& elements, const String& tag);
    // Parses rml and replaces all children with the result (text that does not parse
    // as RML becomes plain text, with a logged warning).
    void SetInnerRML(const String& rml);
    void GetInnerRML(String& content) const;
    String GetInnerRML() const;

    ElementDocument* GetOwnerDocument() const;
    Context* GetContext() const;

    // Layout results as of the last Context::Update.
    const Box& GetBox() const;
    Vector2f GetAbsoluteOffset(Box::Area area = Box::CONTENT) const;
    float GetAbsoluteLeft() const;
    float GetAbsoluteTop() const;
    float GetOffsetWidth() const;
    float GetOffsetHeight() const;
    float GetClientWidth() const;
    float GetClientHeight() const;
    bool IsPointWithinElement(const Vector2f& point) const;
    // Displayed and not hidden, itself and every ancestor.
    bool IsVisible() const;

    // Moves the context's focus here ("blur" on the old, "focus" on the new); false
    // when the element is not in a shown document of a context.
    bool Focus();
    void Blur();
    // Sends "click" to this element.
    void Click();

    // The listener is not owned; its OnAttach/OnDetach hooks tell it when it is
    // attached and detached (detached also when this element is destroyed).
    void AddEventListener(const String& event, EventListener* listener, bool in_capture_phase = false);
    void RemoveEventListener(const String& event, EventListener* listener, bool in_capture_phase = false);
    // Capture, target and bubble phases; returns false when propagation was stopped.
    bool DispatchEvent(const String& event, const Dictionary& parameters, bool interruptible = false);

    // Default handling of every event that reaches this element (target and bubble phases).
    virtual void ProcessEvent(Event& event);

protected:
    // Called once per Context::Update before layout.
    virtual void OnUpdate();
    // Called at this element's place in the paint order, after its own background,
    // border and text and before its children.
    virtual void OnRender();
    // Called on an element being attached to a tree (with itself as child) and on each
    // of its ancestors; the element is already in its owner document.
    virtual void OnChildAdd(Element* child);
    virtual void OnChildRemove(Element* child);
    // Size of replaced content (images); false when the element has none.
    virtual bool GetIntrinsicDimensions(Vector2f& dimensions);
    // The element's own style, below every sheet rule and the inline style, so that a
    // custom element keeps a usable box without any sheet. Declarations as in a style
    // attribute; false (with a logged warning) when one does not parse.
    bool SetDefaultStyle(const String& declarations);

    void OnReferenceDeactivate() override;

private:
    friend class ElementHooks;
    friend ElementData& Data(const Element& element);
    std::unique_ptr<ElementData> data;
};

}  // namespace Rocket::Core

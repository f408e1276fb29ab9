/*
 * Stores a text run, flags it as text for layout and painting, and requests layout when the string
 * really changes.
 */
#include "ElementText.h"

#include "ElementData.h"

namespace Rocket::Core {

ElementText::ElementText(const String& text_) : Element("#text"), text(text_)
{
    Data(*this).is_text = true;
}

void ElementText::SetText(const String& new_text)
{
    if (new_text == text) return;
    text = new_text;
    MarkLayoutDirty(this);
}

}  // namespace Rocket::Core

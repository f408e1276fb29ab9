#pragma once

#include <Rocket/Core/Element.h>

namespace Rocket::Core {

// <img src="...">: a replaced inline element showing a texture at its content box.
class ElementImage : public Element {
public:
    explicit ElementImage(const String& tag);
    // The texture path, resolved against the owner document.
    String GetSourcePath() const;

protected:
    bool GetIntrinsicDimensions(Vector2f& dimensions) override;
};

}  // namespace Rocket::Core

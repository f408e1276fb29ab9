/*
 * Gives an image element its natural size from the texture named by its src attribute, with the
 * path resolved against the owner document.
 */
#include "ElementImage.h"

#include <Rocket/Core/Context.h>
#include <Rocket/Core/ElementDocument.h>

#include "FileReader.h"
#include "TextureDatabase.h"

namespace Rocket::Core {

ElementImage::ElementImage(const String& tag) : Element(tag) {}

String ElementImage::GetSourcePath() const
{
    String src = GetAttribute("src");
    // Resolving an empty src could yield the document's directory, so it is returned as is.
    if (src.empty()) return src;
    ElementDocument* document = GetOwnerDocument();
    return FileReader::Resolve(document ? document->GetSourceURL() : String(), src);
}

bool ElementImage::GetIntrinsicDimensions(Vector2f& dimensions)
{
    Context* context = GetContext();
    const TextureDatabase::Entry* entry =
        TextureDatabase::Fetch(GetSourcePath(), context ? context->GetRenderInterface() : nullptr);
    if (!entry || !entry->handle) {
        // A texture that did not load still counts as having an intrinsic size, namely zero by
        // zero.
        dimensions = {0, 0};
        return true;
    }
    dimensions = {static_cast<float>(entry->dimensions.x), static_cast<float>(entry->dimensions.y)};
    return true;
}

}  // namespace Rocket::Core

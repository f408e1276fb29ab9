/*
 * Counts the references to an object and calls OnReferenceDeactivate when a removal brings the
 * count to zero; the version here deletes the object, which must therefore come from new.
 */
#include <Rocket/Core/ReferenceCountable.h>

#include <cassert>

namespace Rocket::Core {

ReferenceCountable::ReferenceCountable(int initial_count) : reference_count(initial_count) {}

ReferenceCountable::~ReferenceCountable() = default;

void ReferenceCountable::AddReference()
{
    ++reference_count;
}

void ReferenceCountable::RemoveReference()
{
    assert(reference_count > 0 && "reference removed from a dead object");
    if (--reference_count == 0) OnReferenceDeactivate();
}

void ReferenceCountable::OnReferenceDeactivate()
{
    delete this;
}

}  // namespace Rocket::Core

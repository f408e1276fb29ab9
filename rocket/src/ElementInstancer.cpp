/*
 * Passes the reference count's deactivation hook on to Release().
 */
#include <Rocket/Core/ElementInstancer.h>

namespace Rocket::Core {

ElementInstancer::~ElementInstancer() = default;

void ElementInstancer::OnReferenceDeactivate()
{
    Release();
}

}  // namespace Rocket::Core

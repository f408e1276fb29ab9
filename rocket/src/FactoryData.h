#pragma once

namespace Rocket::Core {

// Library-side of the factory.
class FactoryData {
public:
    // Drops every registered instancer (called by Shutdown).
    static void Shutdown();
};

}  // namespace Rocket::Core

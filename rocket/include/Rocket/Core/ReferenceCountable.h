#pragma once

namespace Rocket::Core {

// Intrusive reference count. A new object holds one reference for its creator;
// when the count drops to zero OnReferenceDeactivate runs (by default: delete this).
class ReferenceCountable {
public:
    explicit ReferenceCountable(int initial_count = 1);
    virtual ~ReferenceCountable();
    ReferenceCountable(const ReferenceCountable&) = delete;
    ReferenceCountable& operator=(const ReferenceCountable&) = delete;

    int GetReferenceCount() const { return reference_count; }
    void AddReference();
    void RemoveReference();

protected:
    virtual void OnReferenceDeactivate();

private:
    int reference_count;
};

}  // namespace Rocket::Core

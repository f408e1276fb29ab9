#pragma once

#include "view/Vec3d.h"

// A rotation quaternion in double precision: w the scalar part, v the vector part.
struct Quaternion {
    double w = 1.0;
    Vec3d v;

    Quaternion() = default;
    Quaternion(double w, double x, double y, double z)
        : w(w),
          v(x, y, z)
    {}

    // (w, 0, 0, 0); with w = 1 the identity.
    static Quaternion identity(double w = 1.0) { return {w, 0.0, 0.0, 0.0}; }
    // The Hamilton product a·b.
    static Quaternion product(const Quaternion& a, const Quaternion& b);
    static Quaternion conjugate(const Quaternion& q) { return {q.w, -q.v.x, -q.v.y, -q.v.z}; }
    static double normSquared(const Quaternion& q) { return q.w * q.w + Vec3d::dot(q.v, q.v); }
    // Divides all four components by the norm, in place.
    static void normalize(Quaternion& q);

    // Component by index: 0 w, 1 x, 2 y, 3 z.
    double& component(int i);
    double component(int i) const;
};

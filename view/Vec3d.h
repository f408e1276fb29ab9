/*
 * Plain arithmetic on three doubles; the operators return new vectors, except /=, which changes
 * its own.
 */
#pragma once

#include <cmath>

// A double-precision 3-vector: the vector part of a Quaternion.
struct Vec3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    Vec3d() = default;
    Vec3d(double x, double y, double z)
        : x(x),
          y(y),
          z(z)
    {}

    static double dot(const Vec3d& a, const Vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vec3d cross(const Vec3d& a, const Vec3d& b)
    {
        // The order sets the sign: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), swapped (0, 0, -1).
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    Vec3d operator+(const Vec3d& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3d operator*(double s) const { return {x * s, y * s, z * s}; }
    Vec3d operator-() const { return {-x, -y, -z}; }
    // Division as multiplication by the reciprocal.
    Vec3d& operator/=(double s)
    {
        // A zero s makes r infinite and turns zero components into NaN.
        const double r = 1.0 / s;
        x *= r;
        y *= r;
        z *= r;
        return *this;
    }
};

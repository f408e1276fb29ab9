/*
 * Does the quaternion arithmetic that goes beyond one line: product, scaling to unit length and
 * access by index.
 */
#include "view/Quaternion.h"

#include <cmath>

Quaternion Quaternion::product(const Quaternion& a, const Quaternion& b)
{
    Quaternion q;
    q.w = a.w * b.w - Vec3d::dot(a.v, b.v);
    // The cross product makes the order matter: swapping a and b flips its sign.
    q.v = b.v * a.w + a.v * b.w + Vec3d::cross(a.v, b.v);
    return q;
}

void Quaternion::normalize(Quaternion& q)
{
    const double n = std::sqrt(q.v.x * q.v.x + q.w * q.w + q.v.y * q.v.y + q.v.z * q.v.z);
    q.w /= n;
    q.v /= n;
}

double& Quaternion::component(int i)
{
    switch (i) {
    case 0: return w;
    case 1: return v.x;
    case 2: return v.y;
    default: return v.z;
    }
}

double Quaternion::component(int i) const { return const_cast<Quaternion*>(this)->component(i); }

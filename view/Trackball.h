#pragma once

#include <glm/mat4x4.hpp>

#include "view/Quaternion.h"

// The camera's orientation as an arcball: a press starts a drag, pointer moves
// update it, and the release folds it into the orientation. Pointer positions
// are pixels with y growing downwards. UI thread only.
class Trackball {
public:
    static constexpr int DragFree = 0;
    static constexpr int DragTurn = 1; // about the world's vertical axis
    static constexpr int DragTilt = 2; // about the screen's horizontal axis

    Trackball(double w, double x, double y, double z);

    // The point of the unit sphere under a pointer position (z >= 0).
    static Quaternion toSphere(float x, float y, float width, float height);
    // event 1: press, 0: release; anything else is ignored.
    void button(int event, float x, float y, float width, float height);
    void drag(float x, float y, float width, float height);
    // Forgets the drag under way, if any: a later release folds in nothing and
    // the next press starts from the orientation alone.
    void dropDrag();

    // The camera rotation, the drag under way included.
    glm::mat4 rotationMatrix() const;
    // The camera rotation without the drag under way.
    glm::mat4 baseMatrix() const;
    // Column-major rotation matrix of a unit quaternion, in single precision.
    static glm::mat4 matrixOf(const Quaternion& q);

    Quaternion anchorQuat;
    Quaternion dragQuat;
    Quaternion pressQuat;
    Quaternion orientation; // never renormalised after a product
    int dragMode = DragFree;
};

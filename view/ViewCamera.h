#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "view/Trackball.h"

// The board view's camera: the trackball's orientation and the target point
// that pan, zoom and the wheel move, with the drags under way. The eye sits
// eyeDistance from the target, along the rotation's view axis. UI thread only.
class ViewCamera {
public:
    // How far the eye is from the target, in board units.
    static constexpr float eyeDistance = 3.0f;

    // The drags a button or key starts. Each has its own flag, so that one
    // drag's release ends only that one; they share the start point, which
    // the latest press sets.
    enum Drag { Rotate, Pan, Zoom, DragKinds };

    // Starts a drag unless that one is under way already (a held key repeats).
    void begin(Drag kind, float x, float y);
    // Ends a drag, whether or not it was under way: a button or key that
    // comes up after a reset still lands the camera where it is.
    void end(Drag kind);
    // The pointer moved; returns whether the camera did (the picture must be redrawn).
    bool drag(float x, float y);
    // One wheel step towards (+1) or away from (-1) the board; returns whether the camera moved.
    bool wheelZoom(float dir);
    // The starting placement.
    void init();
    // The starting placement with no drag under way.
    void reset();
    // Re-places the target after the orientation changed, so that the board
    // point ahead of the eye stays where it was.
    void update();
    // The next drag starts from where the target is now.
    void keepTranslation();

    // Eye minus target for a rotation.
    static glm::vec3 eyeOffset(const glm::mat4& rotation);
    glm::vec3 target() const { return {cameraTranslation[0], cameraTranslation[1], cameraTranslation[2]}; }
    bool sized() const { return viewportWidth > 0.0f && viewportHeight > 0.0f && drawHeight > 0; }

    Trackball trackball{1.0, 0.0, 0.0, 0.0};
    float savedTranslation[3] = {0.0f, 0.0f, 0.0f};
    float cameraTranslation[3] = {0.0f, 0.0f, 0.0f};
    bool dragging[DragKinds] = {false, false, false};
    float dragStartX = 0.0f;
    float dragStartY = 0.0f;
    float pointerX = 0.0f;
    float pointerY = 0.0f;
    // Set by the view at every size change: the rotate drag works in the
    // viewport's pixels, pan and zoom scale by the drawn height.
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
    int drawHeight = 0;

private:
    void setTarget(const glm::vec3& t);
    // The distance along the base view axis from the eye to the board plane;
    // not finite when the axis runs along the board.
    float boardDistance() const;
};

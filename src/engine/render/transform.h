#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/render/affine.h"

namespace Engine {

// Where an object sits in the world: position, scale and rotation relative to the nearest ancestor
// with a Transform. World units have y up; rotation is in degrees, counter-clockwise.
class Transform : public Component
{
public:
    Vec3 localPosition;
    Vec3 localScale{1, 1, 1};
    float localRotation = 0;

    // The nearest ancestor's Transform, or none at the root of the world.
    Transform* parentTransform() const;
    // World units (z is carried for depth but plays no part in the 2D map).
    Vec3 position() const;
    void SetPosition(Vec3 i_world);
    // Local 2D coordinates to world 2D coordinates.
    Affine2D LocalToWorld() const;
    Affine2D LocalMatrix() const;
};

} // namespace Engine

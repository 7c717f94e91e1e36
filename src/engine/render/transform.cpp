/*
 * Places objects in the world by chaining local maps up through the ancestors that have a
 * Transform; objects without one are skipped. Nothing is cached, so each query walks the hierarchy
 * again and sees the latest local values.
 */
#include "engine/render/transform.h"

#include "engine/game_object.h"

namespace Engine {

Transform* Transform::parentTransform() const
{
    for (GameObject* up = gameObject() ? gameObject()->parent() : nullptr; up; up = up->parent())
        if (auto* found = up->GetComponent<Transform>()) return found;
    return nullptr;
}

Affine2D Transform::LocalMatrix() const
{
    // Applied right to left: with scale 2, rotation 90 and position (5, 0), the point (1, 0) goes
    // to (2, 0), then (0, 2), then (5, 2).
    return Affine2D::Translation({localPosition.x, localPosition.y}) * Affine2D::Rotation(localRotation) *
           Affine2D::Scale({localScale.x, localScale.y});
}

Affine2D Transform::LocalToWorld() const
{
    const Transform* parent = parentTransform();
    return parent ? parent->LocalToWorld() * LocalMatrix() : LocalMatrix();
}

Vec3 Transform::position() const
{
    float z = localPosition.z;
    for (const Transform* up = parentTransform(); up; up = up->parentTransform())
        z += up->localPosition.z;
    const Transform* parent = parentTransform();
    const Vec2 at = parent ? parent->LocalToWorld().Apply({localPosition.x, localPosition.y})
                           : Vec2{localPosition.x, localPosition.y};
    return {at.x, at.y, z};
}

void Transform::SetPosition(Vec3 i_world)
{
    const Transform* parent = parentTransform();
    float parentZ = 0;
    for (const Transform* up = parent; up; up = up->parentTransform())
        parentZ += up->localPosition.z;
    // The inverse of the parent's map undoes what position() applies. Under a parent scaled to
    // zero that inverse is all zeros, so local x and y become 0.
    const Vec2 local =
        parent ? parent->LocalToWorld().Inverse().Apply({i_world.x, i_world.y}) : Vec2{i_world.x, i_world.y};
    localPosition = {local.x, local.y, i_world.z - parentZ};
}

} // namespace Engine

// Math with the meanings a game engine gives these helpers. Space is y-up with
// +Z forward and +X right; angles are in degrees unless a name says otherwise.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

namespace Mathf {
inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.29577951308232f;

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
int Clamp(int v, int lo, int hi);
float Lerp(float a, float b, float t);           // t clamped to 0..1
float LerpUnclamped(float a, float b, float t);
float Repeat(float t, float length);             // t wrapped into [0, length)
float DeltaAngle(float current, float target);   // shortest signed difference, -180..180
float LerpAngle(float a, float b, float t);      // along the shorter arc
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
int RoundToInt(float v);                         // halves go to the even neighbour
float Sign(float v);                             // 1 for v >= 0, else -1
bool Approximately(float a, float b);
}  // namespace Mathf

namespace Vector3 {
inline constexpr Vec3 zero{0, 0, 0};
inline constexpr Vec3 one{1, 1, 1};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 forward{0, 0, 1};
inline constexpr Vec3 right{1, 0, 0};
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
Vec3 Lerp(Vec3 a, Vec3 b, float t);              // t clamped
Vec3 ProjectOnPlane(Vec3 v, Vec3 normal);
Vec3 Normalized(Vec3 v);                         // zero stays zero
}  // namespace Vector3

namespace Quaternion {
inline const Quat identity{1, 0, 0, 0};
// Rotation by Euler angles in degrees, applied z, then x, then y.
Quat Euler(float x, float y, float z);
Quat Euler(Vec3 degrees);
// The Euler angles (degrees, each in 0..360) that Euler() turns back into q.
Vec3 EulerAngles(Quat q);
Quat AngleAxis(float degrees, Vec3 axis);
// Shortest rotation taking direction `from` onto direction `to`.
Quat FromToRotation(Vec3 from, Vec3 to);
// Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
Quat LookRotation(Vec3 forward, Vec3 up = Vector3::up);
Quat Slerp(Quat a, Quat b, float t);             // t clamped
float Angle(Quat a, Quat b);                     // degrees
}  // namespace Quaternion

}  // namespace engine

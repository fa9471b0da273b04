/*
 * Turns GLSL text into linked GL programs and holds the text for meshes, shadow depth and
 * particles. CompileProgram sends both sources through CompileStage, links the results and hands
 * the caller a program to own, or 0 after logging through InfoLog. WithDefines comes before that
 * for the mesh sources, to set SHADOW_TAPS; both stages need the same value, because vShadow is
 * declared in each only when it is above zero.
 */
#include "engine/render/gl_shaders.h"

#include <epoxy/gl.h>

#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {
// The driver's message for a failed shader stage or program.
std::string InfoLog(unsigned object, bool isProgram) {
  // Zero-filled and passed one byte short, so the text ends in a null even if the driver writes
  // nothing; longer messages are cut.
  char log[2048] = {};
  if (isProgram)
    glGetProgramInfoLog(object, sizeof log - 1, nullptr, log);
  else
    glGetShaderInfoLog(object, sizeof log - 1, nullptr, log);
  return log;
}

// Returns a shader the caller must delete, or 0 after logging and deleting its own failed one.
unsigned CompileStage(GLenum stage, const char* source, const char* name) {
  const unsigned s = glCreateShader(stage);
  // The null length array tells GL that the source is null-terminated.
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  const char* kind = stage == GL_VERTEX_SHADER ? "vertex" : "fragment";
  Log::Error(std::string(name) + ": " + kind + " shader does not compile: " + InfoLog(s, false));
  glDeleteShader(s);
  return 0;
}
}  // namespace

// Compiles both stages before checking either, so one call reports the errors of both. Each
// failure path deletes the GL objects made so far before it returns 0.
unsigned CompileProgram(const char* vertexSource, const char* fragmentSource, const char* name) {
  const unsigned v = CompileStage(GL_VERTEX_SHADER, vertexSource, name);
  const unsigned f = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, name);  // logs its errors too
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  const unsigned p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Shaders still attached are only flagged here; GL frees them once the program that holds them
  // is deleted, so nothing else has to track them.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok) return p;
  // The message has to be read before glDeleteProgram, which takes it away with the program.
  Log::Error(std::string(name) + ": shader program does not link: " + InfoLog(p, true));
  glDeleteProgram(p);
  return 0;
}

// With "#version 330 core" as the first line, the newline is at index 17 and the defines go in at
// 18. They need a newline of their own at the end, or the next source line joins the last define.
std::string WithDefines(const char* source, const std::string& defines) {
  std::string s(source);
  const size_t line = s.find('\n');
  s.insert(line == std::string::npos ? s.size() : line + 1, defines);
  return s;
}

}  // namespace engine

namespace engine::gl_shaders {

// Instanced lit meshes: per-instance model matrix (locations 3-6) and colour (7). Built with
// SHADOW_TAPS 0 (no shadows), 1 or 4 defined (WithDefines): a software rasteriser runs both sides
// of a branch, so what a frame does not sample is left out altogether.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;  // direction the light travels
uniform vec3 uLightColor;      // colour times intensity; black without a light
uniform vec3 uAmbient;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
out vec3 vDirect;              // the light's share, which the shadow map may take away
#if SHADOW_TAPS > 0
uniform mat4 uShadowMatrix;    // world to the shadow map's texture space (xy) and depth (z)
uniform vec2 uShadowBias;      // normal offset in metres, depth bias per unit of slope
out vec3 vShadow;
#endif
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  // Model matrices are rotation times scale: dividing by the squared axis scales gives
  // the inverse-transpose direction without a matrix inverse per vertex.
  mat3 m = mat3(iModel);
  vec3 invScale2 = 1.0 / max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-12));
  vec3 n = normalize(m * (aNormal * invScale2));
  // Low-poly meshes have flat normals, so lighting per vertex looks the same as per pixel
  // and leaves the software rasteriser far less to do.
  float diffuse = max(dot(n, -uLightDirection), 0.0);
  vColor = vec4(iColor.rgb * uAmbient, iColor.a);
  vDirect = iColor.rgb * uLightColor * diffuse;
#if SHADOW_TAPS > 0
  // Pushed off the surface along its normal, and deeper the more it slopes away from
  // the light, so a lit face does not shadow itself.
  vec4 offset = vec4(world.xyz + n * uShadowBias.x, 1.0);
  float slope = sqrt(max(1.0 - diffuse * diffuse, 0.0)) / max(diffuse, 0.2);
  float bias = uShadowBias.y * (1.0 + slope);
  vec4 s = uShadowMatrix * offset;
  vShadow = vec3(s.xy, s.z - bias);
#endif
  vUv = vec2(aUv.x, 1.0 - aUv.y);  // pixel rows are stored top first
  gl_Position = uViewProjection * world;
}
)";

// Shadow leaves the ambient part in vColor alone; only vDirect is scaled by Lit(). Texture comes
// next and fog last, so fog covers the texture too, and alpha stays out of the fog mix. Linear fog
// from 10 to 50 at distance 20 gives (50 - 20) / 40 = 0.75, so a quarter of the colour is fog.
const char* const kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
in vec3 vDirect;
uniform sampler2D uTexture;
uniform bool uUseTexture;
uniform vec3 uCameraPosition;
uniform int uFogMode;          // 0 off, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFogParams;       // start, end, density
out vec4 fragColor;
#if SHADOW_TAPS > 0
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;     // one texel of the shadow map
#endif

float FogFactor(float d) {
  if (uFogMode == 1) return clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
  if (uFogMode == 2) return exp(-uFogParams.z * d);
  if (uFogMode == 3) { float x = uFogParams.z * d; return exp(-x * x); }
  return 1.0;
}

// Share of the light reaching this point: four filtered taps (or one), each already a 2x2
// comparison. Outside the map reads lit.
float Lit() {
  float lit = 1.0;
#if SHADOW_TAPS == 1
  lit = texture(uShadowMap, vShadow);
#elif SHADOW_TAPS == 4
  vec2 d = uShadowTexel * 0.5;
  lit = (texture(uShadowMap, vec3(vShadow.xy + vec2(-d.x, -d.y), vShadow.z)) +
         texture(uShadowMap, vec3(vShadow.xy + vec2(d.x, -d.y), vShadow.z)) +
         texture(uShadowMap, vec3(vShadow.xy + vec2(-d.x, d.y), vShadow.z)) +
         texture(uShadowMap, vec3(vShadow.xy + vec2(d.x, d.y), vShadow.z))) * 0.25;
#endif
  return lit;
}

void main() {
  vec4 c = vec4(vColor.rgb + vDirect * Lit(), vColor.a);
  if (uUseTexture) c *= texture(uTexture, vUv);
  if (uFogMode != 0) c.rgb = mix(uFogColor, c.rgb, FogFactor(length(vWorld - uCameraPosition)));
  fragColor = c;
}
)";

// Depth only, from the light, for the shadow map.
const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 iModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * (iModel * vec4(aPosition, 1.0)); }
)";

// Needs no output: the pipeline writes each fragment's depth by itself.
const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec4 iCenterSize;
layout(location = 1) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec2 corners[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));
  vec2 c = corners[gl_VertexID];
  vec3 world = iCenterSize.xyz + (uCameraRight * c.x + uCameraUp * c.y) * (0.5 * iCenterSize.w);
  vCorner = c;
  vColor = iColor;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Cuts the quad to a disc. Alpha is full up to half the radius, down to half at 0.75 and zero at
// the rim, so the cut does not show.
const char* const kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r = length(vCorner);
  if (r > 1.0) discard;
  fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.5, 1.0, r)));
}
)";

}  // namespace engine::gl_shaders

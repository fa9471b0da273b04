/*
 * Turns a frame's draw items into OpenGL calls: items are gathered into groups that share a mesh,
 * the instances of all groups go into one buffer, and each group becomes one instanced draw. The
 * shadow pass and the views reuse the same scratch groups, so one must finish drawing before the
 * next begins. Shadow maps come first and leave their matrices and on/off state in members that
 * later views read. Within a view, opaque groups precede blended ones and particles come last. GL
 * objects belong to the context that was current at construction.
 */
#include "engine/render/gl_backend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/render/window.h"

namespace engine {

namespace {
void Vec3Uniform(int loc, Vec3 v) { glUniform3f(loc, v.x, v.y, v.z); }
Vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

// Opaque groups are split by distance from the camera, each band twice as far as the one
// before: a group holding both a near and a far building would otherwise draw the far one
// before whatever stands between them, and a software rasteriser shades every fragment that
// passes the depth test. The few bands keep the draw calls bounded however large the city.
int DistanceBand(float distance) {
  constexpr float kFirst = 16;          // metres: the first band's depth
  if (!(distance >= kFirst)) return 0;  // NaN too
  // Bands double in depth: 16 to 32 gives 1, 32 to 64 gives 2, so a distance of 40 (log2 of 2.5 is
  // 1.32) lands in band 2. The cap keeps the result at 31 or less, even for an infinite distance,
  // which the group keys rely on.
  return 1 + int(std::min(std::log2(distance / kFirst), 30.f));
}

// Roads, pavements, lawns: boxes no taller than a kerb.
bool IsFlat(const Aabb& box) { return box.max.y - box.min.y < 0.5f; }
}  // namespace

// Every early return leaves `ok_` false, and DrawView and DrawShadowMaps then do nothing. A failed
// shadow program is the exception: it only keeps the shadow pass off.
GlBackend::GlBackend(TextureCache& textures) : textures_(textures) {
  context_ = Window::CurrentContext();
  if (context_ == 0) return;
  meshProgram_ = CompileProgram(gl_shaders::kMeshVertex, gl_shaders::kMeshFragment, "Render (mesh)");
  particleProgram_ =
      CompileProgram(gl_shaders::kParticleVertex, gl_shaders::kParticleFragment, "Render (particles)");
  if (!meshProgram_ || !particleProgram_) return;
  // Without it the game still draws, only without shadows.
  shadowProgram_ = CompileProgram(gl_shaders::kShadowVertex, gl_shaders::kShadowFragment, "Render (shadows)");
  if (shadowProgram_)
    shadowLightViewProjection_ = glGetUniformLocation(shadowProgram_, "uLightViewProjection");
  // The locations below fill MeshUniforms by position. All its fields are ints, so a name out of
  // step with the field order still compiles and sends values to the wrong uniform.
  auto u = [&](const char* n) { return glGetUniformLocation(meshProgram_, n); };
  mu_ = {u("uViewProjection"), u("uTexture"),     u("uUseTexture"),     u("uLightDirection"),
         u("uLightColor"),     u("uAmbient"),     u("uCameraPosition"), u("uFogMode"),
         u("uFogColor"),       u("uFogParams"),   u("uShadowMatrix"),   u("uMovingMatrix"),
         u("uShadowBias"),     u("uShadowMap"),   u("uMovingMap"),      u("uShadows"),
         u("uMovingShadows"),  u("uShadowTexel"), u("uShadowTaps")};
  pu_ = {glGetUniformLocation(particleProgram_, "uViewProjection"),
         glGetUniformLocation(particleProgram_, "uCameraRight"),
         glGetUniformLocation(particleProgram_, "uCameraUp")};
  glGenBuffers(1, &instanceVbo_);
  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  // Each particle is one record of eight floats: attribute 0 takes position and size, attribute 1
  // the colour. The divisor of 1 makes all four corners of a quad read the same record. The
  // pointers capture the buffer bound above, so refilling that buffer later needs no new set-up.
  for (int i = 0; i < 2; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(uintptr_t(i * 4 * sizeof(float))));
    glVertexAttribDivisor(i, 1);
  }
  glBindVertexArray(0);
  ok_ = glGetError() == GL_NO_ERROR;
  if (!ok_) Log::Error("Render: GL set-up failed");
}

GlBackend::~GlBackend() {
  // GL names mean nothing outside their own context and could match unrelated objects in another,
  // so nothing is deleted unless the creating context is current. Names still at 0 after an early
  // return are ignored by the buffer and vertex array deletes.
  if (context_ == 0 || Window::CurrentContext() != context_) return;
  for (auto& [key, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  glDeleteBuffers(1, &instanceVbo_);
  if (shadedQuery_) glDeleteQueries(1, &shadedQuery_);
  glDeleteBuffers(1, &particleVbo_);
  glDeleteVertexArrays(1, &particleVao_);
  DeleteShadowMap(still_);
  DeleteShadowMap(moving_);
  if (shadowProgram_) glDeleteProgram(shadowProgram_);
  if (meshProgram_) glDeleteProgram(meshProgram_);
  if (particleProgram_) glDeleteProgram(particleProgram_);
}

// Finds or uploads the GPU copy of a mesh. The returned pointer survives later insertions, because
// an unordered_map does not move its elements when it grows, and groups hold on to it until they
// are drawn. A mesh with nothing to draw gives null and leaves no entry, so callers must check.
const GlBackend::MeshGpu* GlBackend::MeshFor(const Mesh& mesh) {
  auto it = meshes_.find(mesh.get());
  if (it != meshes_.end()) {
    if (it->second.source.lock() == mesh) return &it->second;
    // Same address, different mesh: the old one died and a new one took its place.
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    meshes_.erase(it);
  }
  const MeshData& d = *mesh;
  if (d.vertices.empty() || d.indices.empty()) return nullptr;
  std::vector<Vec3> normals = d.normals;
  // The loop below reads one normal per vertex, so a missing or mismatched list is recalculated.
  // That happens on a copy since the mesh itself is const.
  if (normals.size() != d.vertices.size()) {
    MeshData copy = d;
    copy.RecalculateNormals();
    normals = std::move(copy.normals);
  }
  std::vector<float> vertices;
  vertices.reserve(d.vertices.size() * 8);
  for (size_t i = 0; i < d.vertices.size(); ++i) {
    const Vec3 p = d.vertices[i], n = normals[i];
    const Vec2 uv = i < d.uvs.size() ? d.uvs[i] : Vec2(0);
    vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
  }
  std::vector<uint32_t> indices;
  indices.reserve(d.indices.size());
  for (uint32_t idx : d.indices)
    if (idx < d.vertices.size()) indices.push_back(idx);  // a broken index would read past the buffer
  // Only whole triangles are kept, so 8 indices become 6. The triangle counts in the statistics
  // divide `indexCount` by 3 and depend on this.
  indices.resize(indices.size() / 3 * 3);
  if (indices.empty()) return nullptr;

  MeshGpu g;
  g.source = mesh;
  g.indexCount = int(indices.size());
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
  // The element buffer binding is stored in the vertex array, so it has to be made while that
  // array is bound. The vertex buffer is captured by the attribute pointers instead.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  // Attributes 3 to 6 are the columns of the model matrix and 7 is the colour, each advancing once
  // per instance. They get no pointers here: DrawGroup aims them at its own slice of the instance
  // buffer before each draw.
  for (int i = 3; i <= 7; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribDivisor(i, 1);
  }
  glBindVertexArray(0);
  return &meshes_.emplace(mesh.get(), std::move(g)).first->second;
}

// A texture object on the material wins over a content name. Content images are loaded once per
// name and kept as long as the backend, null results included, so a name that gave nothing is not
// loaded again every frame. A result of 0 means the material is drawn untextured.
unsigned GlBackend::TextureFor(const Material& m) {
  if (m.mainTexture) return textures_.Get(*m.mainTexture);
  if (m.texture.empty()) return 0;
  auto it = contentTextures_.find(m.texture);
  if (it == contentTextures_.end())
    it = contentTextures_.emplace(m.texture, Textures::LoadContent(m.texture)).first;
  return it->second ? textures_.Get(*it->second) : 0;
}

void GlBackend::BindTarget(RenderTexture* rt, int screenW, int screenH, int& fullW, int& fullH) {
  if (!rt) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    fullW = screenW;
    fullH = screenH;
    return;
  }
  if (rt->context_ != context_) {  // objects of an older context are gone
    rt->fbo_ = rt->colorTex_ = rt->depthRb_ = 0;
    rt->allocatedWidth_ = rt->allocatedHeight_ = 0;
    rt->context_ = context_;
  }
  if (!rt->fbo_) {
    glGenFramebuffers(1, &rt->fbo_);
    glGenTextures(1, &rt->colorTex_);
    glGenRenderbuffers(1, &rt->depthRb_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, rt->fbo_);
  // Storage is remade only when the size changed; new GL objects start with an allocated size of 0
  // and so pass through here too. The linear minifying filter is required, as the default one
  // expects mipmaps and would leave the texture incomplete. Recording the size even after a
  // failure keeps the error from being logged each frame.
  if (rt->allocatedWidth_ != rt->width() || rt->allocatedHeight_ != rt->height()) {
    glBindTexture(GL_TEXTURE_2D, rt->colorTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt->width(), rt->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, rt->depthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, rt->width(), rt->height());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rt->colorTex_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rt->depthRb_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("Render: render texture " + std::to_string(rt->width()) + "x" +
                 std::to_string(rt->height()) + " is not usable");
    rt->allocatedWidth_ = rt->width();
    rt->allocatedHeight_ = rt->height();
  }
  fullW = rt->width();
  fullH = rt->height();
}

void GlBackend::DeleteShadowMap(ShadowMap& map) {
  if (map.fbo) glDeleteFramebuffers(1, &map.fbo);
  if (map.texture) glDeleteTextures(1, &map.texture);
  map = ShadowMap{};
}

bool GlBackend::EnsureShadowTarget(ShadowMap& map, int size) {
  if (map.fbo && map.size == size) return true;
  // New storage loses the depth drawn earlier, so HasStillShadowMap must stop reporting a usable
  // map until the next redraw.
  if (&map == &still_) stillDrawn_ = false;
  if (!map.fbo) {
    glGenFramebuffers(1, &map.fbo);
    glGenTextures(1, &map.texture);
  }
  // Texture unit 1 is used so that whatever is bound to unit 0, where colour textures go, stays in
  // place.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, map.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  // Filtered comparisons give a 2x2 blend per tap; outside the map everything is lit.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  // A border depth of 1 is the farthest possible, so the less-or-equal comparison passes for any
  // lookup beyond the edge.
  const float border[4] = {1, 1, 1, 1};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glActiveTexture(GL_TEXTURE0);
  glBindFramebuffer(GL_FRAMEBUFFER, map.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.texture, 0);
  // The framebuffer has no colour attachment. With draw and read buffers left at their defaults,
  // some GL versions would report it incomplete.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    Log::Error("Render: shadow map " + std::to_string(size) + "x" + std::to_string(size) +
               " is not usable; drawing without shadows");
    // Dropping the program turns shadows off for the rest of this backend's life, since
    // DrawShadowMaps tests it first. The failed set-up is therefore neither retried nor logged
    // again each frame.
    glDeleteProgram(shadowProgram_);
    shadowProgram_ = 0;
    return false;
  }
  map.size = size;
  return true;
}

// Offsets count instances, not bytes: groups of 3, 5 and 2 instances start at 0, 3 and 8. This
// must run after grouping and before any DrawGroup, which reads both the offsets and the buffer.
void GlBackend::UploadGroups(size_t count) {
  upload_.clear();
  offsets_.resize(count);
  for (size_t i = 0; i < count; ++i) {
    offsets_[i] = upload_.size();
    upload_.insert(upload_.end(), groups_[i].instances.begin(), groups_[i].instances.end());
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Allocating with no data first gives the buffer fresh storage, so the driver need not wait for
  // earlier draws that still read the old contents.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(upload_.size() * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
  if (!upload_.empty())
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(upload_.size() * sizeof(Instance)), upload_.data());
}

void GlBackend::DrawGroup(size_t i, RenderStats& stats) {
  const Group& g = groups_[i];
  if (g.instances.empty()) return;
  glBindVertexArray(g.mesh->vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // An Instance is 20 floats, or 80 bytes, so a group starting at instance 3 has its matrix at
  // byte 240 and its colour at 304. The pointers are set for every draw because groups with the
  // same mesh share one vertex array.
  const uintptr_t base = offsets_[i] * sizeof(Instance);
  for (int col = 0; col < 4; ++col)
    glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + col * 4 * sizeof(float)));
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<void*>(base + offsetof(Instance, color)));
  glDrawElementsInstanced(GL_TRIANGLES, g.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                          GLsizei(g.instances.size()));
  ++stats.drawCalls;
  stats.triangles += g.triangles * int(g.instances.size());
}

void GlBackend::DrawShadowMap(ShadowMap& map, const ShadowBox& box, const std::vector<DrawItem>& items,
                              const std::vector<uint32_t>& casters, RenderStats& stats) {
  // The casters in the box grouped by mesh: one instanced call per mesh.
  for (Group& g : groups_) g.instances.clear();
  // Clearing the instances but keeping the groups lets their vectors reuse memory from frame to
  // frame. Only the first `used` groups belong to this map; those beyond it are leftovers.
  shadowIndex_.clear();
  size_t used = 0;
  map.casters = 0;
  for (uint32_t idx : casters) {
    const DrawItem& it = items[idx];
    if (it.material->transparent()) continue;
    if (it.box.max.y - it.box.min.y < 0.01f) continue;  // flat ground casts only on itself
    const MeshGpu* mesh = MeshFor(*it.mesh);
    if (!mesh) continue;
    // The index maps each mesh to its group, and a fresh entry opens the next one. Texture and
    // transparency keep their old values in a reused group, which does no harm as DrawGroup reads
    // neither.
    auto [pos, fresh] = shadowIndex_.try_emplace(mesh, used);
    if (fresh) {
      if (used == groups_.size()) groups_.emplace_back();
      Group& g = groups_[used++];
      g.mesh = mesh;
      g.triangles = mesh->indexCount / 3;
    }
    Instance inst;
    std::memcpy(inst.model, &it.model[0][0], sizeof inst.model);
    std::fill(std::begin(inst.color), std::end(inst.color), 0.f);
    groups_[pos->second].instances.push_back(inst);
    ++map.casters;
  }

  // The map is cleared and its matrix set even when every caster was filtered out, so it then
  // holds no shadow rather than an old one.
  glBindFramebuffer(GL_FRAMEBUFFER, map.fbo);
  glViewport(0, 0, map.size, map.size);
  glClear(GL_DEPTH_BUFFER_BIT);
  glUniformMatrix4fv(shadowLightViewProjection_, 1, GL_FALSE, &box.lightViewProjection[0][0]);
  UploadGroups(used);
  // The matrix stored after this loop is built from the same box the casters were drawn with. A
  // still map reused over several frames is thus looked up with its own matrix, not a newer one.
  // It takes -1 to 0 and 1 to 1 on each axis.
  for (size_t i = 0; i < used; ++i) DrawGroup(i, stats);
  // Clip space to texture space.
  map.matrix =
      glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f)) * box.lightViewProjection;
}

void GlBackend::DrawShadowMaps(const ShadowView& shadow, const std::vector<DrawItem>& items,
                               const std::vector<uint32_t>& stillCasters,
                               const std::vector<uint32_t>& movingCasters, RenderStats& stats) {
  // Shadows are off until everything below succeeds, so any early return leaves this frame's views
  // unshadowed. Both targets are prepared before either is drawn, and views must come after this
  // call because they read the state it sets.
  shadowsOn_ = false;
  if (!ok_ || !shadowProgram_ || !shadow.on || !EnsureShadowTarget(still_, shadow.still.size) ||
      !EnsureShadowTarget(moving_, shadow.moving.size))
    return;
  // The scissor test and the depth mask also govern glClear: a leftover rectangle would leave part
  // of the map uncleared, and a closed mask would leave all of it.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Only the faces turned away from the sun: half the fill, and the depth stored lies
  // behind every lit face, so lit faces do not shadow themselves. (The light's view is
  // not mirrored like the cameras', so outward faces wind the other way.)
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glCullFace(GL_FRONT);
  glEnable(GL_DEPTH_CLAMP);  // casters beyond the near plane still shadow the box
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.f, 2.f);  // slope-scaled: steep faces are pushed back more
  glUseProgram(shadowProgram_);
  // When no redraw is asked for, the still map keeps its depth, matrix and caster count from an
  // earlier frame, so the total below includes casters not drawn this time.
  if (shadow.redrawStill) {
    DrawShadowMap(still_, shadow.still, items, stillCasters, stats);
    stillDrawn_ = stats.stillShadowDrawn = true;
  }
  // Nothing moving in its box: the map is not even cleared, and not sampled.
  if (!movingCasters.empty())
    DrawShadowMap(moving_, shadow.moving, items, movingCasters, stats);
  else
    moving_.casters = 0;
  glBindVertexArray(0);
  // Depth clamp and polygon offset must be switched off here because DrawView does not set them
  // and its meshes would be drawn with both. It does set the front face and the framebuffer, which
  // are left as they are.
  glCullFace(GL_BACK);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_DEPTH_CLAMP);
  stats.shadowCasters = still_.casters + moving_.casters;

  // Biases of about a texel in world units.
  shadowBias_ = {1.5f * shadow.texel, shadow.texel / (2 * shadow.depth)};
  shadowTaps_ = shadow.taps;
  shadowsOn_ = true;
}

// Opaque renderers grouped by mesh, texture and distance band, one instanced call per group, in
// the order the groups are first met front to back (the ground last), so the depth test rejects
// hidden fragments before they are shaded. Blended ones after them, back to front across all of them: a group
// only joins its neighbours in that order, so overlapping ones blend the far one first.
size_t GlBackend::GroupView(const CameraView& view, const std::vector<DrawItem>& items, size_t& opaque) {
  for (Group& g : groups_) g.instances.clear();
  groupIndex_.clear();
  blended_.clear();
  size_t used = 0;
  sorted_.clear();
  for (uint32_t idx : view.visible) sorted_.push_back({DistanceToAabb(items[idx].box, view.position), idx});
  // Pairs compare by distance and then by item index, so items at equal distances keep the same
  // order as long as the list does.
  std::sort(sorted_.begin(), sorted_.end());
  // A group number equal to `used` means "open a new group"; a smaller one appends to an existing
  // group. The opaque pass gets this from try_emplace, which stores `used` for an unknown key and
  // returns the earlier number for a known one.
  auto add = [&](size_t group, const Material& mat, const DrawItem& it, const MeshGpu* mesh, unsigned tex) {
    if (group == used) {
      if (used == groups_.size()) groups_.emplace_back();
      Group& g = groups_[used++];
      g.mesh = mesh;
      g.texture = tex;
      g.transparent = mat.transparent();
      g.triangles = mesh->indexCount / 3;
    }
    Instance inst;
    std::memcpy(inst.model, &it.model[0][0], sizeof inst.model);
    inst.color[0] = mat.color.r;
    inst.color[1] = mat.color.g;
    inst.color[2] = mat.color.b;
    inst.color[3] = mat.color.a;
    groups_[group].instances.push_back(inst);
  };
  // Ground (anything lying flat) after what stands on it: it hides next to nothing, while
  // buildings hide much of it.
  for (const bool ground : {false, true})
    for (auto [distance, idx] : sorted_) {
      const DrawItem& it = items[idx];
      const bool blended = it.material->transparent();
      // Blended items are all collected in the first pass, whatever their shape. Opaque ones wait
      // for the pass that matches them: a house is taken in the first, a road in the second.
      if (blended ? ground : IsFlat(it.box) != ground) continue;
      const MeshGpu* mesh = MeshFor(*it.mesh);
      if (!mesh) continue;
      if (blended) {
        blended_.push_back(idx);
        continue;
      }
      const unsigned tex = TextureFor(*it.material);
      // Bands stop at 31: ground never shares a group with what stands on it.
      const GroupKey key{mesh, tex, false, DistanceBand(distance) + (ground ? 32 : 0)};
      add(groupIndex_.try_emplace(key, used).first->second, *it.material, it, mesh, tex);
    }
  opaque = used;
  // The list runs front to back, so walking it in reverse draws the farthest first. Only the last
  // group can be joined: meshes A, A, B, A with one texture give three groups, as merging the
  // final A into the first would draw it before B. The test against `opaque` keeps a blended item
  // out of an opaque group.
  for (auto i = blended_.rbegin(); i != blended_.rend(); ++i) {
    const DrawItem& it = items[*i];
    const MeshGpu* mesh = MeshFor(*it.mesh);
    const unsigned tex = TextureFor(*it.material);
    const bool joins = used > opaque && groups_[used - 1].mesh == mesh && groups_[used - 1].texture == tex;
    add(joins ? used - 1 : used, *it.material, it, mesh, tex);
  }
  return used;
}

void GlBackend::DrawView(const Engine& engine, const CameraView& view, const std::vector<DrawItem>& items,
                         int screenW, int screenH, RenderStats& stats) {
  if (!ok_) return;
  const Camera& cam = *view.camera;
  int fullW = 0, fullH = 0;
  BindTarget(cam.targetTexture.get(), screenW, screenH, fullW, fullH);
  // The camera's rectangle is in fractions of the target: (0.5, 0, 0.5, 1) on 1280 x 720 gives x =
  // 640, w = 640, h = 720. Width and height are held to at least one pixel.
  const int x = int(cam.rect.x * fullW), y = int(cam.rect.y * fullH);
  const int w = std::max(1, int(cam.rect.z * fullW)), h = std::max(1, int(cam.rect.w * fullH));
  glViewport(x, y, w, h);
  // A viewport does not limit glClear, so the scissor rectangle is what keeps this camera from
  // wiping the parts of the target that belong to others. The masks are opened next because clears
  // obey them as well.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (cam.clearFlags == CameraClearFlags::SolidColor) {
    const Color& c = cam.backgroundColor;
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (cam.clearFlags == CameraClearFlags::Depth) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }

  size_t opaque = 0;
  // Grouping may upload meshes and look up textures, which changes GL bindings, so it comes before
  // the program and texture units are set up.
  const size_t used = GroupView(view, items, opaque);
  UploadGroups(used);

  const RenderSettingsData& rs = RenderSettings::Get();
  const Light* light = Light::Active();
  glUseProgram(meshProgram_);
  glUniformMatrix4fv(mu_.viewProjection, 1, GL_FALSE, &view.viewProjection[0][0]);
  glUniform1i(mu_.texture, 0);
  Vec3Uniform(mu_.lightDirection, light ? glm::normalize(light->direction()) : Vec3(0, -1, 0));
  Vec3Uniform(mu_.lightColor, light ? Rgb(light->color) * light->intensity : Vec3(0));
  Vec3Uniform(mu_.ambient, Rgb(rs.ambientLight));
  Vec3Uniform(mu_.cameraPosition, view.position);
  // 0 stands for no fog, so the mode's own value is shifted up by one.
  glUniform1i(mu_.fogMode, rs.fog ? int(rs.fogMode) + 1 : 0);
  Vec3Uniform(mu_.fogColor, Rgb(rs.fogColor));
  Vec3Uniform(mu_.fogParams, {rs.fogStartDistance, rs.fogEndDistance, rs.fogDensity});
  // With no moving casters the second map was not cleared and may hold an older frame's depth, so
  // it must not be sampled.
  const bool moving = shadowsOn_ && moving_.casters > 0;
  glUniform1i(mu_.shadows, shadowsOn_);
  glUniform1i(mu_.movingShadows, moving);
  // The units are assigned even with shadows off. Samplers start at unit 0, which the colour
  // texture uses, and GL refuses to draw when samplers of different types share a unit.
  glUniform1i(mu_.shadowMap, 1);
  glUniform1i(mu_.movingMap, 2);
  if (shadowsOn_) {
    glUniformMatrix4fv(mu_.shadowMatrix, 1, GL_FALSE, &still_.matrix[0][0]);
    glUniformMatrix4fv(mu_.movingMatrix, 1, GL_FALSE, &moving_.matrix[0][0]);
    // For a texel of 0.1 and a depth of 200 the pair is 0.15, in world units, and 0.00025, half a
    // texel as a fraction of the depth range.
    glUniform2f(mu_.shadowBias, shadowBias_.x, shadowBias_.y);
    glUniform2f(mu_.shadowTexel, 1.f / float(still_.size), 1.f / float(still_.size));
    glUniform1i(mu_.shadowTaps, shadowTaps_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, still_.texture);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, moving_.texture);
  }
  // The draw loop binds each group's texture to the active unit, so unit 0 has to be selected
  // again after the shadow maps.
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // our view matrix mirrors Z, so outward faces wind clockwise on screen
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  if (countShaded_) {
    if (!shadedQuery_) glGenQueries(1, &shadedQuery_);
    glBeginQuery(GL_SAMPLES_PASSED, shadedQuery_);
  }
  for (size_t i = 0; i < used; ++i) {
    const Group& g = groups_[i];
    // Groups are ordered with all blended ones at the end, so one switch of state is enough. If
    // there are none, `i` never reaches `opaque` and blending stays off.
    if (i == opaque) {  // the blended ones test depth but leave it as the opaque ones wrote it
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    glUniform1i(mu_.useTexture, g.texture != 0);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    DrawGroup(i, stats);
  }
  // The query closes before the particles are drawn, so their fragments are not counted. Asking
  // for the result blocks until the GL has it.
  if (countShaded_) {
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 shaded = 0;
    glGetQueryObjectui64v(shadedQuery_, GL_QUERY_RESULT, &shaded);
    stats.shadedFragments += (long long)shaded;
  }
  glDepthMask(GL_TRUE);
  DrawParticles(engine, view, stats);
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
}

void GlBackend::DrawParticles(const Engine& engine, const CameraView& view, RenderStats& stats) {
  const Camera& cam = *view.camera;
  // Alpha-blended systems go in the first pass and additive ones in the second, each pass merged
  // into a single draw. Particles keep the order of their systems and are not sorted by depth. The
  // depth test DrawView left on hides those behind opaque surfaces.
  for (int additive = 0; additive < 2; ++additive) {
    particleUpload_.clear();
    for (const ParticleSystem* ps : ParticleSystem::AllLive()) {
      const GameObject* g = ps->gameObject();
      if (!g || &g->engine() != &engine || ps->additive != bool(additive)) continue;
      // The layer is masked to 0 to 31 to keep the shift in range; an object on layer 5 is drawn
      // only if bit 5 of the camera's mask is set.
      if (!(cam.cullingMask >> (g->layer & 31) & 1u) || ps->particles().empty()) continue;
      const bool local = ps->simulationSpace == ParticleSimulationSpace::Local;
      const Vec3 origin = local ? g->position() : Vec3(0);
      const Quat rot = local ? g->rotation() : Quat(1, 0, 0, 0);
      for (const Particle& p : ps->particles()) {
        // Local particles are rotated and then moved with their object, without its scale; others
        // are already in world space.
        const Vec3 w = local ? origin + rot * p.position : p.position;
        particleUpload_.insert(particleUpload_.end(),
                               {w.x, w.y, w.z, p.size, p.color.r, p.color.g, p.color.b, p.color.a});
      }
    }
    if (particleUpload_.empty()) continue;
    const GLsizei count = GLsizei(particleUpload_.size() / 8);
    glUseProgram(particleProgram_);
    glUniformMatrix4fv(pu_.viewProjection, 1, GL_FALSE, &view.viewProjection[0][0]);
    // Rows of the view matrix are the camera's axes in world space.
    Vec3Uniform(pu_.cameraRight, {view.view[0][0], view.view[1][0], view.view[2][0]});
    Vec3Uniform(pu_.cameraUp, {view.view[0][1], view.view[1][1], view.view[2][1]});
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleUpload_.size() * sizeof(float)), particleUpload_.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    // The additive pass keeps the full destination colour and adds to it, so overlapping particles
    // can only brighten.
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // Each particle is a strip of four vertices, which makes the two triangles counted below.
    // Culling is off, so the winding of the strip does not matter.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
    ++stats.drawCalls;
    stats.particles += count;
    stats.triangles += 2 * count;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlBackend::Finish() { glFinish(); }

void GlBackend::ClearScreen(int screenW, int screenH) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, screenW, screenH);
  // A leftover scissor rectangle or closed depth mask would restrict the clear below.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlBackend::BeginOverlay(int screenW, int screenH) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, screenW, screenH);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(0);
  glUseProgram(0);
}

void GlBackend::ReadScreen(int screenW, int screenH, std::vector<uint8_t>& rgba) {
  rgba.assign(size_t(screenW) * screenH * 4, 0);
  if (screenW <= 0 || screenH <= 0) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<uint8_t> bottomUp(rgba.size());
  glReadPixels(0, 0, screenW, screenH, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  // GL returns the bottom row first, so rows are copied in reverse: with a height of 3, output row
  // 0 comes from row 2 and row 2 from row 0. Pack alignment 1 guarantees rows without padding, as
  // this arithmetic expects.
  const size_t row = size_t(screenW) * 4;
  for (int y = 0; y < screenH; ++y)
    std::memcpy(&rgba[size_t(y) * row], &bottomUp[size_t(screenH - 1 - y) * row], row);
}

// Groups hold plain pointers to these entries, so this must not run between grouping and drawing.
// As in the destructor, nothing is deleted under a different context.
void GlBackend::Sweep() {
  if (Window::CurrentContext() != context_) return;
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine

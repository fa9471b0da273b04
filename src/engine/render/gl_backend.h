// GlBackend: the OpenGL side of the render system (internal). Meshes are uploaded
// once per mesh; each camera's visible renderers are grouped by mesh and texture and
// drawn instanced, so a city of thousands of boxes costs a handful of draw calls.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/render_frame.h"
#include "engine/render/render_stats.h"
#include "engine/render/shadow_view.h"

namespace engine {

class Engine;
class RenderTexture;
class TextureCache;
class PixelImage;

class GlBackend {
 public:
  explicit GlBackend(TextureCache& textures);
  ~GlBackend();
  GlBackend(const GlBackend&) = delete;
  GlBackend& operator=(const GlBackend&) = delete;

  bool ok() const { return ok_; }  // programs compiled and linked

  // Draws one camera's view into its target (the screen of `screenW` x `screenH` pixels or its texture).
  void DrawView(const Engine& engine, const CameraView& view, const std::vector<DrawItem>& items, int screenW,
                int screenH, RenderStats& stats);
  // Draws this frame's sun shadow maps: the still one from `stillCasters` when `shadow` asks to
  // redraw it (else it keeps what it holds), the moving one from `movingCasters` (indices into
  // `items`, culled with each map's box); every view drawn after it samples both. Off when
  // `shadow` is.
  void DrawShadowMaps(const ShadowView& shadow, const std::vector<DrawItem>& items,
                      const std::vector<uint32_t>& stillCasters, const std::vector<uint32_t>& movingCasters,
                      RenderStats& stats);
  // The still shadow map drawn last is still there (no failure or resize since).
  bool HasStillShadowMap() const { return stillDrawn_; }
  // Counts the meshes' fragments that pass the depth test into RenderStats::shadedFragments; each
  // view then waits for the GL.
  void CountShadedFragments(bool on) { countShaded_ = on; }
  void Finish();  // waits until the GL has done all it was given
  // Binds the screen and sets the state the overlays start from.
  void BeginOverlay(int screenW, int screenH);
  // Clears the screen when no camera draws to it.
  void ClearScreen(int screenW, int screenH);
  // Reads the screen (rows top to bottom, RGBA8).
  void ReadScreen(int screenW, int screenH, std::vector<uint8_t>& rgba);
  // Drops GPU copies of meshes that no longer exist.
  void Sweep();

 private:
  struct MeshGpu {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    std::weak_ptr<const MeshData> source;
  };
  struct Instance {
    float model[16];
    float color[4];
  };
  struct Group {
    const MeshGpu* mesh = nullptr;
    unsigned texture = 0;
    bool transparent = false;
    int triangles = 0;
    std::vector<Instance> instances;
  };
  struct GroupKey {
    const void* mesh;
    unsigned texture;
    bool transparent;
    int band;  // DistanceBand of its members
    bool operator==(const GroupKey&) const = default;
  };
  struct GroupKeyHash {
    size_t operator()(const GroupKey& k) const {
      return std::hash<const void*>()(k.mesh) ^ (size_t(k.texture) * 0x9e3779b97f4a7c15ull) ^
             size_t(k.transparent) ^ (size_t(k.band) << 24);
    }
  };

  const MeshGpu* MeshFor(const Mesh& mesh);
  unsigned TextureFor(const Material& material);
  void BindTarget(RenderTexture* target, int screenW, int screenH, int& fullW, int& fullH);
  void DrawParticles(const Engine& engine, const CameraView& view, RenderStats& stats);
  struct ShadowMap {
    unsigned fbo = 0, texture = 0;
    int size = 0;
    Mat4 matrix{1};   // world to the map's texture space (xy) and depth (z)
    int casters = 0;  // drawn into it
  };
  bool EnsureShadowTarget(ShadowMap& map, int size);
  // Clears `map` and draws the opaque casters of `casters` into it from the light.
  void DrawShadowMap(ShadowMap& map, const ShadowBox& box, const std::vector<DrawItem>& items,
                     const std::vector<uint32_t>& casters, RenderStats& stats);
  void DeleteShadowMap(ShadowMap& map);
  // Fills groups_ with the view's visible items in drawing order; the count, and in `opaque` how
  // many of them come before the blended ones.
  size_t GroupView(const CameraView& view, const std::vector<DrawItem>& items, size_t& opaque);
  // The instances of groups_[0, count) into the instance buffer, end to end (offsets_ says where).
  void UploadGroups(size_t count);
  // groups_[i] as one instanced call on its mesh, from the uploaded instances.
  void DrawGroup(size_t i, RenderStats& stats);

  TextureCache& textures_;
  bool ok_ = false;
  unsigned meshProgram_ = 0, particleProgram_ = 0, shadowProgram_ = 0;
  unsigned instanceVbo_ = 0, particleVao_ = 0, particleVbo_ = 0;
  struct MeshUniforms {
    int viewProjection, texture, useTexture, lightDirection, lightColor, ambient, cameraPosition, fogMode,
        fogColor, fogParams, shadowMatrix, movingMatrix, shadowBias, shadowMap, movingMap, shadows,
        movingShadows, shadowTexel, shadowTaps;
  } mu_{};
  int shadowLightViewProjection_ = -1;
  // This frame's shadow maps and biases, or off.
  ShadowMap still_, moving_;
  bool stillDrawn_ = false;
  bool shadowsOn_ = false;
  int shadowTaps_ = 4;
  Vec2 shadowBias_{0};
  std::unordered_map<const MeshGpu*, size_t> shadowIndex_;
  struct ParticleUniforms {
    int viewProjection, cameraRight, cameraUp;
  } pu_{};
  std::unordered_map<const MeshData*, MeshGpu> meshes_;
  std::unordered_map<std::string, std::shared_ptr<const PixelImage>> contentTextures_;
  std::vector<Group> groups_;
  std::unordered_map<GroupKey, size_t, GroupKeyHash> groupIndex_;
  std::vector<Instance> upload_;
  std::vector<size_t> offsets_;
  std::vector<std::pair<float, uint32_t>> sorted_;
  std::vector<uint32_t> blended_;  // the view's transparent items, front to back
  std::vector<float> particleUpload_;
  uint64_t context_ = 0;
  bool countShaded_ = false;
  unsigned shadedQuery_ = 0;
};

}  // namespace engine

// The UI's OpenGL 3.3 side: one shader (texture x vertex colour), one streamed
// vertex buffer, and the renderer's texture cache for the images (uploaded on
// first use and again when their version changes).
#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>

#include "engine/core/log.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/texture_cache.h"
#include "engine/render/window.h"
#include "engine/ui/ui_renderer.h"

namespace engine {
namespace {

// Maps pixels to clip space: on a 1280-wide screen x = 0 gives -1, 640 gives 0 and 1280 gives 1.
// No y flip is needed, as both sides count upwards.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// Textures not drawn for this many frames are deleted.
constexpr int kEvictAfterFrames = 600;
// Sprites and atlases stop at their edges: repeating would bleed the far edge in.
constexpr TextureSampling kUiSampling{.smooth = true, .repeat = false};

// Owns GL names that are valid only in the context Init ran in. Init has to succeed before Draw is
// called; MakeGlUiRenderer sees to that.
class GlUiRenderer final : public UiRenderer {
 public:
  bool Init() {
    context_ = Window::CurrentContext();
    if (context_ == 0) {
      Log::Error("UI: no window GL context is current; the UI is not drawn");
      return false;
    }
    program_ = CompileProgram(kVertexShader, kFragmentShader, "UI");
    if (!program_) return false;
    screenLoc_ = glGetUniformLocation(program_, "uScreen");
    texLoc_ = glGetUniformLocation(program_, "uTex");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    // The vertex array records the attribute layout together with the buffer bound when each
    // pointer is set, so vbo_ has to be bound before those calls. Draw then gets the whole layout
    // by binding vao_.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, uv));
    glEnableVertexAttribArray(2);
    // GL_TRUE maps bytes 0..255 to 0..1, so the shader receives the packed colour as ordinary
    // fractions.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), (void*)offsetof(UiVertex, rgba));
    glBindVertexArray(0);
    return true;
  }

  ~GlUiRenderer() override {
    // GL names die with their context; the cache checks for itself.
    if (context_ == 0 || Window::CurrentContext() != context_) return;
    // Reached only in the context that made these names; in another one the same numbers could
    // belong to different objects.
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
  }

  void Draw(const UiBatch& batch) override {
    if (batch.vertices.empty() || batch.width <= 0 || batch.height <= 0) {
      // A frame with nothing to draw still counts towards eviction.
      textures_.EndFrame(kEvictAfterFrames);
      return;
    }
    // Saved so the end of Draw can put these four switches back for whoever draws next.
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE),
                    blend = glIsEnabled(GL_BLEND), scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that it accumulates coverage: 0.5 drawn over 1 gives 0.5 + 1 *
    // 0.5 = 1, where the colour factors would give 0.75 and leave the target partly transparent.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, batch.width, batch.height);

    glUseProgram(program_);
    glUniform2f(screenLoc_, float(batch.width), float(batch.height));
    glUniform1i(texLoc_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Fresh storage each frame lets the driver avoid waiting for draws that still read the old
    // contents.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.vertices.size() * sizeof(UiVertex)), batch.vertices.data(),
                 GL_STREAM_DRAW);
    for (const UiDraw& d : batch.draws) {
      // Pixels take precedence over a GL name, and a draw with neither samples white. The draws
      // run in batch order, which with depth testing off decides what lies on top.
      glBindTexture(GL_TEXTURE_2D, d.pixels ? TextureOf(*d.pixels) : d.glTexture ? d.glTexture : White());
      glDrawArrays(GL_TRIANGLES, GLint(d.first), GLsizei(d.count));
    }
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);

    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (!blend) glDisable(GL_BLEND);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    textures_.EndFrame(kEvictAfterFrames);
  }

 private:
  // Draws without pixels sample this, so one shader serves flat and textured quads.
  GLuint White() { return textures_.Get(white_, kUiSampling); }

  // An image without pixels has nothing to upload, so it is drawn in its plain vertex colour.
  GLuint TextureOf(const PixelImage& p) { return p.empty() ? White() : textures_.Get(p, kUiSampling); }

  // Multiplying by opaque white leaves the vertex colour as it is.
  PixelImage white_ = PixelImage::Filled(1, 1, 0xFFFFFFFF);
  TextureCache textures_;
  std::uint64_t context_ = 0;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  GLint screenLoc_ = -1, texLoc_ = -1;
};

}  // namespace

// A missing GL context gives nullptr too, not only a shader that fails to build.
std::unique_ptr<UiRenderer> MakeGlUiRenderer() {
  auto r = std::make_unique<GlUiRenderer>();
  if (!r->Init()) return nullptr;
  return r;
}

}  // namespace engine

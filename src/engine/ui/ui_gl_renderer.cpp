// The UI's OpenGL 3.3 side: one shader (texture x vertex colour), one streamed
// vertex buffer, textures uploaded from PixelBuffers on first use and again
// when their version changes.
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/ui/ui_renderer.h"

namespace engine {
namespace {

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
constexpr long long kEvictAfterFrames = 600;

GLuint Compile(GLenum kind, const char* source, std::string& error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

class GlUiRenderer final : public UiRenderer {
 public:
  bool Init() {
    std::string error;
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, error);
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, kFragmentShader, error) : 0;
    if (!vs || !fs) {
      Log::Error("UI: shader does not compile: " + error);
      if (vs) glDeleteShader(vs);
      return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
      Log::Error("UI: shader does not link");
      return false;
    }
    screenLoc_ = glGetUniformLocation(program_, "uScreen");
    texLoc_ = glGetUniformLocation(program_, "uTex");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), (void*)offsetof(UiVertex, rgba));
    glBindVertexArray(0);

    const unsigned char white[4] = {255, 255, 255, 255};
    white_ = NewTexture(1, 1, white);
    return true;
  }

  ~GlUiRenderer() override {
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.name);
    if (white_) glDeleteTextures(1, &white_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
  }

  void Draw(const UiBatch& batch) override {
    ++frame_;
    if (batch.vertices.empty() || batch.width <= 0 || batch.height <= 0) return Evict();
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE),
                    blend = glIsEnabled(GL_BLEND), scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, batch.width, batch.height);

    glUseProgram(program_);
    glUniform2f(screenLoc_, float(batch.width), float(batch.height));
    glUniform1i(texLoc_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.vertices.size() * sizeof(UiVertex)), batch.vertices.data(),
                 GL_STREAM_DRAW);
    for (const UiDraw& d : batch.draws) {
      glBindTexture(GL_TEXTURE_2D, d.pixels ? TextureOf(*d.pixels) : d.glTexture ? d.glTexture : white_);
      glDrawArrays(GL_TRIANGLES, GLint(d.first), GLsizei(d.count));
    }
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);

    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (!blend) glDisable(GL_BLEND);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    Evict();
  }

 private:
  struct Uploaded {
    GLuint name = 0;
    std::uint64_t version = 0;
    long long lastUsed = 0;
  };

  static GLuint NewTexture(int w, int h, const void* rgba) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return t;
  }

  GLuint TextureOf(const PixelBuffer& p) {
    if (p.empty()) return white_;
    Uploaded& u = textures_[p.id()];
    u.lastUsed = frame_;
    if (u.name && u.version == p.version()) return u.name;
    if (u.name) glDeleteTextures(1, &u.name);
    u.name = NewTexture(p.width(), p.height(), p.pixels().data());
    u.version = p.version();
    return u.name;
  }

  void Evict() {
    for (auto it = textures_.begin(); it != textures_.end();) {
      if (frame_ - it->second.lastUsed > kEvictAfterFrames) {
        glDeleteTextures(1, &it->second.name);
        it = textures_.erase(it);
      } else {
        ++it;
      }
    }
  }

  GLuint program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
  GLint screenLoc_ = -1, texLoc_ = -1;
  std::unordered_map<std::uint64_t, Uploaded> textures_;
  long long frame_ = 0;
};

}  // namespace

std::unique_ptr<UiRenderer> MakeGlUiRenderer() {
  auto r = std::make_unique<GlUiRenderer>();
  if (!r->Init()) return nullptr;
  return r;
}

}  // namespace engine

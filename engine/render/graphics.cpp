// The renderer over OpenGL. In order below:
//   shaders                          the mesh and quad programs (GLSL text)
//   Graphics service                 frame hook, the passes (declared, added, removed),
//                                    EnsureGpu (framebuffer, programs)
//   RenderFrame                      the frame's lights, then per camera by depth: clear,
//                                    DrawScene and the scene passes; then the overlay passes
//   drawing                          DrawScene, DrawMesh, DrawQuad
//   reading back                     ReadPixels, queued readbacks, ReadPixel, SaveScreenshot,
//                                    WritePng

#include "engine/render/graphics.h"

#include <epoxy/gl.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/texture.h"
#include "engine/platform/display.h"
#include "engine/platform/screen.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderers.h"

namespace engine {

namespace {

// Must match the array sizes of uPointPos, uPointColor and uPointRange in the mesh fragment
// shader.
constexpr int kMaxPointLights = 8;

// The attribute locations must agree with those the mesh sets up when it is bound. Normals go
// through uNormalMat instead of uModel and are normalised per pixel in the fragment shader.
const char* kMeshVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec2 aUV;
layout(location = 5) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vUV = aUV;
  vColor = aColor;
  gl_Position = uViewProj * w;
}
)";

// The noise is capped at 0.999, so uDissolve 1 discards every pixel, while 0 skips the branch. e
// measures the distance past the cut in units of 0.09: with uDissolve 0.5, noise 0.545 gives e =
// 0.5 and glows, and from 0.59 on the surface is untouched. Point light falls off with the square
// of fall: at half the range it is 0.5 * 0.5 = 0.25. The 1e-4 limits avoid dividing by zero for a
// zero range or a pixel at the light itself.
const char* kMeshFS = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform bool uHasTex;
uniform bool uLit;
uniform float uDissolve;
uniform vec3 uAmbient;
uniform vec3 uDirDir;
uniform vec3 uDirColor;
uniform int uPointCount;
uniform vec3 uPointPos[8];
uniform vec3 uPointColor[8];
uniform float uPointRange[8];
uniform vec3 uCamPos;
uniform vec3 uCamForward;
uniform bool uOrtho;
out vec4 FragColor;
float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
float noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}
void main() {
  vec4 base = uColor * vColor;
  if (uHasTex) base *= texture(uTex, vUV);
  // The dissolve edge burns: white-hot at the cut, through orange to a dark rim over charred
  // surface. It glows on its own, so it is added after the lighting.
  vec3 glow = vec3(0.0);
  if (uDissolve > 0.0) {
    float n = clamp(noise(vUV * 8.0) * 0.7 + noise(vUV * 23.0) * 0.3, 0.0, 0.999);
    if (n < uDissolve) discard;
    float e = (n - uDissolve) / 0.09;
    if (e < 1.0) {
      vec3 hot = mix(vec3(1.0, 0.97, 0.75), vec3(1.0, 0.42, 0.04), smoothstep(0.0, 0.35, e));
      hot = mix(hot, vec3(0.45, 0.03, 0.0), smoothstep(0.35, 1.0, e));
      glow = hot * (1.0 - smoothstep(0.55, 1.0, e)) * 1.4;
      base.rgb *= mix(0.15, 1.0, smoothstep(0.2, 1.0, e));
    }
  }
  if (!uLit) { FragColor = vec4(base.rgb + glow, base.a); return; }
  vec3 n = normalize(vNormal);
  vec3 view = uOrtho ? uCamForward : normalize(vWorld - uCamPos);
  if (dot(n, view) > 0.0) n = -n;  // both faces are lit as seen
  vec3 light = uAmbient + uDirColor * max(dot(n, -uDirDir), 0.0);
  for (int i = 0; i < uPointCount; ++i) {
    vec3 d = uPointPos[i] - vWorld;
    float dist = length(d);
    float fall = clamp(1.0 - dist / max(uPointRange[i], 1e-4), 0.0, 1.0);
    light += uPointColor[i] * max(dot(n, d / max(dist, 1e-4)), 0.0) * fall * fall;
  }
  FragColor = vec4(base.rgb * light + glow, base.a);
}
)";

// There is no model matrix: corners must already be in the space that uViewProj takes, world space
// for a camera or pixels for the overlays.
const char* kQuadVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
uniform mat4 uViewProj;
out vec2 vUV;
void main() { vUV = aUV; gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

// The colour is not multiplied by its alpha here, because the blend function in DrawQuad does
// that.
const char* kQuadFS = R"(#version 330 core
in vec2 vUV;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform bool uHasTex;
out vec4 FragColor;
void main() {
  vec4 c = uColor;
  if (uHasTex) c *= texture(uTex, vUV);
  FragColor = c;
}
)";

// A failure is logged and the shader is returned all the same, so the caller goes on; Link then
// logs the program that could not be built from it.
GLuint Compile(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error(std::string("shader does not compile: ") + log);
  }
  return s;
}

GLuint Link(const char* vs, const char* fs) {
  GLuint p = glCreateProgram();
  GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // GL keeps an attached shader until its program is deleted, so these handles can be given up
  // now.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Log::Error(std::string("shader program does not link: ") + log);
  }
  return p;
}

// Asks GL for each name once, as locations do not change after linking. A name the program does
// not use gives -1, which is cached too and which the glUniform calls ignore. program must be set
// before the first lookup.
struct Uniforms {
  std::map<std::string, GLint> cache;
  GLuint program = 0;
  GLint operator()(const char* name) {
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    return cache[name] = glGetUniformLocation(program, name);
  }
};

}  // namespace

// The GL objects of one context, together with the light data that RenderFrame gathers and
// DrawMesh sends to the shader.
struct Graphics::Gpu {
  // The display generation these objects belong to; they mean nothing in another one.
  int context = 0;
  GLuint fbo = 0, color = 0, depth = 0;
  // The size of a completed render target; it stays at the old value when a new size fails.
  int width = 0, height = 0;
  GLuint mesh_program = 0, quad_program = 0;
  Uniforms mu, qu;
  GLuint quad_vao = 0, quad_vbo = 0;
  // Readback ring: buffers in use from head, count of them queued, and their frames' size.
  static constexpr int kReadbacks = 3;
  GLuint pbo[kReadbacks] = {};
  // Each slot keeps its own size, because the screen may change while a readback is waiting.
  int pbo_w[kReadbacks] = {}, pbo_h[kReadbacks] = {};
  int pbo_head = 0, pbo_count = 0;
  // Per camera: lights of the frame.
  Vector3 dir_dir{0, 0, 1};
  // Black when the frame has no directional light, so the shader needs no flag for it.
  Vector3 dir_color{0, 0, 0};
  int points = 0;
  // Three floats per light, packed as glUniform3fv reads them: light 1 fills elements 3 to 5.
  float point_pos[kMaxPointLights * 3] = {};
  float point_color[kMaxPointLights * 3] = {};
  float point_range[kMaxPointLights] = {};

  ~Gpu() {
    // GL names are small numbers that a later context may use for its own objects, so nothing is
    // deleted unless the context these were made for is still open.
    if (context != Display::ContextGeneration() || context == 0) return;
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    if (mesh_program) glDeleteProgram(mesh_program);
    if (quad_program) glDeleteProgram(quad_program);
    if (quad_vao) glDeleteVertexArrays(1, &quad_vao);
    if (quad_vbo) glDeleteBuffers(1, &quad_vbo);
    // The buffers are made in one call, so the first one stands for all three.
    if (pbo[0]) glDeleteBuffers(kReadbacks, pbo);
  }
};

Graphics::Graphics() : passes_(Declared()) {
  // New ids start above the declared ones, so AddPass cannot hand out an id that is in use.
  for (const PassEntry& p : passes_) next_pass_ = std::max(next_pass_, p.id + 1);
  hook_ = Runtime::Current().AddHook(Phase::Render, frame_order::render::kGraphics, [this] {
    if (auto_render_ && Display::IsOpen()) RenderFrame();
  });
}

Graphics::~Graphics() {
  // The hook holds this pointer and must not outlive the object; without a current runtime there
  // is nothing to remove it from.
  if (Runtime::HasCurrent()) Runtime::Current().RemoveHook(hook_);
}

Graphics& Graphics::current() {
  return Runtime::Current().GetService<Graphics>();
}

std::vector<Graphics::PassEntry>& Graphics::Declared() {
  // A local static is made on first use, so passes can be declared during static initialisation in
  // any order of source files. The constructor copies the list, so later declarations do not reach
  // a service that already exists.
  static std::vector<PassEntry> declared;
  return declared;
}

namespace {

// Keeps the entries by order, a new one after those of its order.
template <class Entry>
void InsertByOrder(std::vector<Entry>& v, Entry e) {
  // upper_bound finds the first entry of a greater order: a new 5 among 1, 5, 5, 9 goes in before
  // the 9.
  auto at = std::upper_bound(v.begin(), v.end(), e.order,
                             [](int order, const Entry& x) { return order < x.order; });
  v.insert(at, std::move(e));
}

}  // namespace

void Graphics::DeclarePass(int order, Pass pass) {
  auto& d = Declared();
  // The list only grows, so its size plus one gives the ids 1, 2, 3 and so on.
  InsertByOrder(d, PassEntry{order, static_cast<PassId>(d.size()) + 1, std::move(pass)});
}

Graphics::PassId Graphics::AddPass(int order, Pass pass) {
  const PassId id = next_pass_++;
  PassEntry e{order, id, std::move(pass)};
  // RenderFrame walks passes_ while drawing_ is set, and an insertion would invalidate its
  // iterators. The pass waits for the end of the frame, but its id can be used at once.
  if (drawing_)
    added_.push_back(std::move(e));
  else
    InsertByOrder(passes_, std::move(e));
  return id;
}

void Graphics::RemovePass(PassId id) {
  // A pass removed during a frame may still run in that frame. Once no frame is being drawn, an
  // unknown id is simply ignored.
  if (drawing_) {
    removed_.push_back(id);
    return;
  }
  std::erase_if(passes_, [id](const PassEntry& p) { return p.id == id; });
}

void Graphics::ApplyPassChanges() {
  // Additions go before removals, so a pass both added and removed during one frame is found and
  // does go.
  for (PassEntry& e : added_) InsertByOrder(passes_, std::move(e));
  added_.clear();
  const std::vector<PassId> removed = std::move(removed_);
  removed_.clear();
  for (PassId id : removed) RemovePass(id);
}

// Makes the programs and buffers on the first call in a context and fits the render target to the
// size. A failed target leaves width and height unchanged, so the next call with that size tries
// again.
bool Graphics::EnsureGpu(int width, int height) {
  if (!Display::IsOpen()) return false;
  if (gpu_ && gpu_->context != Display::ContextGeneration()) {
    // No generation is -1, so ~Gpu deletes nothing.
    gpu_->context = -1;  // its objects went with the old context
    gpu_.reset();
  }
  if (!gpu_) {
    gpu_ = std::make_unique<Gpu>();
    gpu_->context = Display::ContextGeneration();
    gpu_->mesh_program = Link(kMeshVS, kMeshFS);
    gpu_->quad_program = Link(kQuadVS, kQuadFS);
    gpu_->mu.program = gpu_->mesh_program;
    gpu_->qu.program = gpu_->quad_program;
    glGenVertexArrays(1, &gpu_->quad_vao);
    glGenBuffers(1, &gpu_->quad_vbo);
    glBindVertexArray(gpu_->quad_vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu_->quad_vbo);
    // Room for four vertices of five floats, position then uv. DrawQuad fills it afresh for every
    // quad.
    glBufferData(GL_ARRAY_BUFFER, 4 * 5 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    // The uv starts after three floats, 12 bytes into a vertex of 20. The vertex array remembers
    // this layout, so DrawQuad only has to bind it.
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
  }
  Gpu& g = *gpu_;
  // On a new size the same GL names get new storage, and what was drawn before is lost.
  if (g.width != width || g.height != height || !g.fbo) {
    if (!g.fbo) glGenFramebuffers(1, &g.fbo);
    if (!g.color) glGenRenderbuffers(1, &g.color);
    if (!g.depth) glGenRenderbuffers(1, &g.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, g.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Error("the offscreen render target is incomplete");
      return false;
    }
    g.width = width;
    g.height = height;
  }
  return true;
}

namespace {

bool Visible(const Behaviour* b) {
  return b && b->isActiveAndEnabled();
}

}  // namespace

// Draws into the offscreen target first and copies the result to the window only when that is
// visible, so hidden runs give the same pixels to read back. Without a usable target it returns
// false before any pass runs.
bool Graphics::RenderFrame() {
  const auto start = std::chrono::steady_clock::now();
  const int w = Screen::width(), h = Screen::height();
  if (!EnsureGpu(w, h)) return false;
  Gpu& g = *gpu_;
  draw_calls_ = 0;
  // From here until the frame is done, AddPass and RemovePass only queue their changes.
  drawing_ = true;
  glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
  glViewport(0, 0, w, h);
  glDisable(GL_CULL_FACE);
  // glClear obeys the depth mask, so it must be on or the depth buffer would keep its old values.
  glDepthMask(GL_TRUE);
  // This black remains the background when no camera is enabled.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Lights of the frame.
  g.dir_color = Vector3{0};
  g.points = 0;
  bool have_dir = false;
  for (Light* l : FindObjectsByType<Light>()) {
    if (!Visible(l)) continue;
    // The intensity is folded into the colour, so the shader has one value per light, which may
    // exceed 1.
    const Vector3 c = Vector3{l->color.r, l->color.g, l->color.b} * l->intensity;
    if (l->type == LightType::Directional) {
      // Only the first enabled directional light found counts. Point lights after the eighth are
      // left out too, in the order found and not by distance.
      if (have_dir) continue;
      have_dir = true;
      g.dir_dir = glm::normalize(l->transform().forward());
      g.dir_color = c;
    } else if (g.points < kMaxPointLights) {
      const Vector3 p = l->transform().position();
      for (int i = 0; i < 3; ++i) {
        g.point_pos[g.points * 3 + i] = p[i];
        g.point_color[g.points * 3 + i] = c[i];
      }
      g.point_range[g.points] = l->range;
      ++g.points;
    }
  }

  std::vector<Camera*> cams;
  for (Camera* c : FindObjectsByType<Camera>())
    if (Visible(c)) cams.push_back(c);
  // Stable, so cameras of equal depth keep the order in which they were found.
  std::stable_sort(cams.begin(), cams.end(),
                   [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
  bool first = true;
  for (Camera* cam : cams) {
    const Color bg = cam->backgroundColor();
    // Only the camera of lowest depth clears the colour. The later ones clear just the depth
    // buffer, so they draw over the picture so far without being hidden by it.
    if (first) {
      glClearColor(bg.r, bg.g, bg.b, bg.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      first = false;
    } else {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    FrameInfo f{w, h, cam, cam->viewProjectionMatrix()};
    DrawScene(f);
    // Passes below kOverlays run once for each camera, after its meshes; the others run once per
    // frame, after the last camera.
    for (const PassEntry& p : passes_)
      if (p.order < frame_order::render_pass::kOverlays) p.pass(*this, f);
  }
  // One unit is one pixel, with the origin at the bottom left. The camera is null here, which an
  // overlay pass must allow for.
  FrameInfo overlay{
      w, h, nullptr,
      glm::ortho(0.0f, static_cast<float>(w), 0.0f, static_cast<float>(h), -1.0f, 1.0f)};
  for (const PassEntry& p : passes_)
    if (p.order >= frame_order::render_pass::kOverlays) p.pass(*this, overlay);
  // Must be cleared first, or RemovePass would queue the ids again instead of erasing the passes.
  drawing_ = false;
  ApplyPassChanges();

  if (Display::visible()) {
    int dw = 0, dh = 0;
    Display::DrawableSize(dw, dh);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.fbo);
    // Framebuffer 0 is the window itself.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, dw, dh);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Fit the frame into the window, keeping its aspect.
    const float s = std::min(static_cast<float>(dw) / w, static_cast<float>(dh) / h);
    const int bw = static_cast<int>(w * s), bh = static_cast<int>(h * s);
    const int bx = (dw - bw) / 2, by = (dh - bh) / 2;
    glBlitFramebuffer(0, 0, w, h, bx, by, bx + bw, by + bh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // Later draws and reads go to the offscreen target again, not to the window.
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    Display::Present();
  }
  // Time spent on this thread, including any wait in Present; it does not measure the GPU's own
  // work.
  last_ms_ =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return true;
}

// Collects the visible renderers, sorts them and draws each submesh through DrawMesh. It needs a
// camera in f, so overlays cannot use it.
void Graphics::DrawScene(const FrameInfo& f) {
  struct Item {
    Renderer* r;
    std::shared_ptr<Mesh> mesh;
    float distance;
    bool transparent;
  };
  std::vector<Item> items;
  const Vector3 cam_pos = f.camera->transform().position();
  const Vector3 cam_fwd = f.camera->transform().forward();
  for (Renderer* r : FindObjectsByType<Renderer>()) {
    if (!Visible(r)) continue;
    // The item keeps this shared pointer, so the mesh lives at least until it has been drawn.
    auto mesh = r->DrawnMesh();
    if (!mesh || mesh->vertices().empty()) continue;
    bool transparent = false;
    // One translucent material puts the whole renderer in the transparent group, while DrawMesh
    // still chooses blending by each material. Both use the limit 0.999, which must stay the same.
    for (const auto& m : r->drawnMaterials())
      if (m && m->color.a < 0.999f) transparent = true;
    // Depth along the view direction, taken at the object's origin: seen from the world origin
    // along +z, an object at (3, 0, 10) counts as 10. It is negative behind the camera; nothing is
    // culled by it.
    const float d = glm::dot(r->transform().position() - cam_pos, cam_fwd);
    items.push_back({r, std::move(mesh), d, transparent});
  }
  // Opaque first, near to far, so the depth test spares the shading of what they hide;
  // transparent ones far to near over them.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.transparent != b.transparent) return !a.transparent;
    return a.transparent ? a.distance > b.distance : a.distance < b.distance;
  });
  for (const Item& it : items) {
    const Matrix4 model = it.r->transform().localToWorldMatrix();
    const auto& mats = it.r->drawnMaterials();
    for (int s = 0; s < it.mesh->subMeshCount(); ++s) {
      // Without this check, size() - 1 would wrap round for an empty list.
      if (mats.empty()) break;
      // Submeshes past the end share the last material: with two materials and four submeshes,
      // submeshes 1, 2 and 3 all use the second. A null material skips its submesh.
      const auto& m = mats[std::min<size_t>(s, mats.size() - 1)];
      if (m) DrawMesh(*it.mesh, s, model, *m, f);
    }
  }
}

// Sets the program, blending and depth state itself, so passes may call it after any other
// drawing. The lights are those RenderFrame stored for this frame.
void Graphics::DrawMesh(const Mesh& mesh, int submesh, const Matrix4& model, const Material& mat,
                        const FrameInfo& f) {
  if (!gpu_) return;
  Gpu& g = *gpu_;
  const bool transparent = mat.color.a < 0.999f;
  glUseProgram(g.mesh_program);
  Uniforms& u = g.mu;
  glUniformMatrix4fv(u("uModel"), 1, GL_FALSE, &model[0][0]);
  glUniformMatrix4fv(u("uViewProj"), 1, GL_FALSE, &f.viewProjection[0][0]);
  // The inverse transpose keeps normals perpendicular under uneven scale: for a scale of (2, 1, 1)
  // their x is multiplied by 0.5, not by 2.
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
  glUniformMatrix3fv(u("uNormalMat"), 1, GL_FALSE, &nm[0][0]);
  glUniform4f(u("uColor"), mat.color.r, mat.color.g, mat.color.b, mat.color.a);
  // Any shader name other than "Unlit" is drawn lit.
  const bool lit = mat.shader != "Unlit";
  glUniform1i(u("uLit"), lit);
  glUniform1f(u("uDissolve"), mat.GetFloat("_Dissolve"));
  // A fixed ambient light, so surfaces that no light reaches are not black.
  glUniform3f(u("uAmbient"), 0.35f, 0.35f, 0.38f);
  glUniform3fv(u("uDirDir"), 1, &g.dir_dir[0]);
  glUniform3fv(u("uDirColor"), 1, &g.dir_color[0]);
  glUniform1i(u("uPointCount"), g.points);
  // With no point lights the shader's loop does not run, so old values in the arrays do no harm.
  if (g.points > 0) {
    glUniform3fv(u("uPointPos"), g.points, g.point_pos);
    glUniform3fv(u("uPointColor"), g.points, g.point_color);
    glUniform1fv(u("uPointRange"), g.points, g.point_range);
  }
  if (f.camera) {
    const Vector3 p = f.camera->transform().position(), fw = f.camera->transform().forward();
    glUniform3fv(u("uCamPos"), 1, &p[0]);
    glUniform3fv(u("uCamForward"), 1, &fw[0]);
    glUniform1i(u("uOrtho"), f.camera->orthographic());
  }
  const bool has_tex = mat.mainTexture != nullptr;
  glUniform1i(u("uHasTex"), has_tex);
  // The sampler takes the number of the texture unit, 0 as activated below, not the texture's
  // name.
  glUniform1i(u("uTex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, has_tex ? mat.mainTexture->GpuHandle() : 0);
  glEnable(GL_DEPTH_TEST);
  // LEQUAL lets a surface drawn again at the same depth pass the test.
  glDepthFunc(GL_LEQUAL);
  if (transparent) {
    glEnable(GL_BLEND);
    // Colour blends by the mesh's alpha; the target's alpha only ever grows, so an opaque
    // background stays opaque under translucent meshes (screenshots and captures).
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Translucent surfaces are tested against the depth buffer but not written to it, so they do
    // not cut off others drawn after them.
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  std::vector<std::pair<int, int>> ranges;
  mesh.BindForDraw(ranges);
  // A submesh outside the list, or one without indices, draws nothing and is not counted.
  if (submesh >= 0 && submesh < static_cast<int>(ranges.size()) && ranges[submesh].second > 0) {
    // A range holds the first index and the number of indices. GL wants the start in bytes, at 4
    // per index: first index 36 is byte 144.
    glDrawElements(GL_TRIANGLES, ranges[submesh].second, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<size_t>(ranges[submesh].first) * 4));
    ++draw_calls_;
  }
  // Switched back on for the next glClear of the depth buffer, which would otherwise do nothing.
  glDepthMask(GL_TRUE);
}

// Draws one blended quad at once, so quads cover each other in the order of the calls. With
// depthTest off it ignores the scene's depth.
void Graphics::DrawQuad(const Vector3 c[4], const Texture* tex, Rect uv, Color color,
                        const Matrix4& vp, bool depthTest) {
  if (!gpu_) return;
  Gpu& g = *gpu_;
  // The corners come in order round the quad, but a strip needs a zigzag, so c[3] goes before
  // c[2]; the triangles are 0, 1, 3 and 1, 3, 2. c[0] gets the low corner of uv and c[2] the high
  // one.
  const float data[20] = {
      c[0].x, c[0].y, c[0].z, uv.xMin(), uv.yMin(), c[1].x, c[1].y, c[1].z, uv.xMin(), uv.yMax(),
      c[3].x, c[3].y, c[3].z, uv.xMax(), uv.yMin(), c[2].x, c[2].y, c[2].z, uv.xMax(), uv.yMax()};
  glUseProgram(g.quad_program);
  glUniformMatrix4fv(g.qu("uViewProj"), 1, GL_FALSE, &vp[0][0]);
  glUniform4f(g.qu("uColor"), color.r, color.g, color.b, color.a);
  glUniform1i(g.qu("uHasTex"), tex != nullptr);
  glUniform1i(g.qu("uTex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex ? tex->GpuHandle() : 0);
  if (depthTest) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  // Quads do not write depth even when they are tested, so a later quad behind this one still
  // shows through its clear parts.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(g.quad_vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.quad_vbo);
  // Overwrites the same 80 bytes each time; GL runs commands in order, so earlier quads keep their
  // own data.
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof data, data);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  ++draw_calls_;
  glDepthMask(GL_TRUE);
}

// Reads the last frame straight into memory, which waits until the GPU has finished it. Rows come
// bottom first, four bytes per pixel. QueueReadback and TakeReadback spread that wait over several
// frames.
bool Graphics::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
  if (!gpu_ || !gpu_->fbo || gpu_->context != Display::ContextGeneration()) return false;
  width = gpu_->width;
  height = gpu_->height;
  rgba.resize(static_cast<size_t>(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu_->fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return true;
}

// Starts copying the frame into a pixel buffer and does not wait for the result. Up to three
// copies can be under way; after that it returns false until TakeReadback has freed a slot.
bool Graphics::QueueReadback() {
  if (!gpu_ || !gpu_->fbo || gpu_->context != Display::ContextGeneration()) return false;
  Gpu& g = *gpu_;
  if (g.pbo_count == Gpu::kReadbacks) return false;
  if (!g.pbo[0]) glGenBuffers(Gpu::kReadbacks, g.pbo);
  // The first free slot follows the queued ones: with head 2 and two queued, (2 + 2) % 3 is slot
  // 1.
  const int slot = (g.pbo_head + g.pbo_count) % Gpu::kReadbacks;
  const GLsizeiptr bytes = static_cast<GLsizeiptr>(g.width) * g.height * 4;
  glBindBuffer(GL_PIXEL_PACK_BUFFER, g.pbo[slot]);
  // An unused slot has size 0 x 0, so its storage is made on first use and again only when the
  // frame size changes.
  if (g.pbo_w[slot] != g.width || g.pbo_h[slot] != g.height)
    glBufferData(GL_PIXEL_PACK_BUFFER, bytes, nullptr, GL_STREAM_READ);
  g.pbo_w[slot] = g.width;
  g.pbo_h[slot] = g.height;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, g.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // With a pack buffer bound, the last argument is an offset into that buffer, so null means its
  // start.
  glReadPixels(0, 0, g.width, g.height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // If it stayed bound, the plain ReadPixels would treat its memory address as an offset too.
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  ++g.pbo_count;
  return true;
}

// Hands over the oldest queued frame, waiting if the GPU has not finished it. When mapping fails
// the slot is given up all the same, so the ring keeps moving and one frame is lost.
bool Graphics::TakeReadback(std::vector<std::uint8_t>& rgba, int& width, int& height) {
  if (!gpu_ || gpu_->pbo_count == 0 || gpu_->context != Display::ContextGeneration()) return false;
  Gpu& g = *gpu_;
  const int slot = g.pbo_head;
  // The size is the one at queueing time, which may differ from the current target's.
  width = g.pbo_w[slot];
  height = g.pbo_h[slot];
  const size_t bytes = static_cast<size_t>(width) * height * 4;
  rgba.resize(bytes);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, g.pbo[slot]);
  const void* p =
      glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(bytes), GL_MAP_READ_BIT);
  const bool ok = p != nullptr;
  if (ok) {
    std::memcpy(rgba.data(), p, bytes);
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
  }
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  g.pbo_head = (g.pbo_head + 1) % Gpu::kReadbacks;
  --g.pbo_count;
  return ok;
}

int Graphics::queuedReadbacks() const {
  // Counts queued copies, whether or not the GPU has finished them.
  return gpu_ ? gpu_->pbo_count : 0;
}

// x and y count from the bottom left. Bytes become 0 to 1, so 255 gives 1; without a target the
// result is transparent black.
Color Graphics::ReadPixel(int x, int y) const {
  if (!gpu_ || !gpu_->fbo) return {0, 0, 0, 0};
  std::uint8_t p[4] = {};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu_->fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Saves the last frame drawn and does not render a new one.
bool Graphics::SaveScreenshot(const std::string& file, std::string* error) const {
  std::vector<std::uint8_t> px;
  int w = 0, h = 0;
  if (!ReadPixels(px, w, h)) {
    if (error) *error = "nothing has been rendered";
    return false;
  }
  return WritePng(file, px, w, h, error);
}

// Encodes the whole picture in memory and writes the file at the end, so a failed encoding leaves
// an existing file as it was.
bool WritePng(const std::string& file, const std::vector<std::uint8_t>& rgba, int w, int h,
              std::string* error) {
  // The size is widened to size_t before multiplying, so large pictures do not overflow int. A
  // longer buffer is accepted and its rest ignored.
  if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * h * 4) {
    if (error) *error = "no pixels";
    return false;
  }
  std::string png;
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = p ? png_create_info_struct(p) : nullptr;
  if (!info) {
    // p may be null here, which png_destroy_write_struct accepts.
    png_destroy_write_struct(&p, nullptr);
    if (error) *error = "cannot encode the PNG";
    return false;
  }
  // libpng reports its failures by a long jump; nothing here needs unwinding past it.
  if (setjmp(png_jmpbuf(p))) {
    // A failure in any libpng call below lands here and skips the normal end, so both structs must
    // be freed here as well.
    png_destroy_write_struct(&p, &info);
    if (error) *error = "cannot encode the PNG";
    return false;
  }
  png_set_write_fn(
      p, &png,
      [](png_structp s, png_bytep data, png_size_t size) {
        // libpng passes its output in pieces; each is added to the string given as the io pointer.
        static_cast<std::string*>(png_get_io_ptr(s))->append(reinterpret_cast<char*>(data), size);
      },
      nullptr);
  png_set_IHDR(p, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // One filter and the fastest compression: a 1080 x 1920 frame takes about 11 ms instead of the
  // 95 ms of trying every filter on every row, and is no bigger.
  png_set_filter(p, 0, PNG_FILTER_UP);
  png_set_compression_level(p, 1);
  png_write_info(p, info);
  // PNG rows run top first; ours bottom first.
  const size_t row = static_cast<size_t>(w) * 4;
  // With h = 3 the rows go out as 2, 1, 0, which turns the picture the right way up.
  for (int y = h - 1; y >= 0; --y)
    png_write_row(p, const_cast<png_bytep>(rgba.data() + row * static_cast<size_t>(y)));
  png_write_end(p, nullptr);
  png_destroy_write_struct(&p, &info);
  return WriteFileAtomically(file, png, error);
}

}  // namespace engine

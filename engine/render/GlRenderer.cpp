#include "engine/render/GlRenderer.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Mesh.h"
#include "engine/render/MipChain.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RenderResources.h"
#include "engine/render/ShaderWarmUp.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

GLuint Compile(GLenum type, const char* defines, const char* source, const char* label) {
    GLuint shader = glCreateShader(type);
    const char* sources[] = {glsl::VERSION, defines, source};
    glShaderSource(shader, 3, sources, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        Log::Error("Shader {0} failed: {1}", label, log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint Link(const char* vertex, const char* fragment, const char* label, const char* defines = "") {
    GLuint vs = Compile(GL_VERTEX_SHADER, defines, vertex, label);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, defines, fragment, label);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        Log::Error("Shader program {0} failed to link: {1}", label, log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

struct GpuMesh {
    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
};

struct GpuTexture {
    GLuint id = 0;
    uint32_t version = 0;
};

struct MeshProgram {
    GLuint id = 0;
    bool tried = false;          // linked, or refused, already
    uint64_t uniformsFrame = 0;  // the frame whose view its uniforms hold
    GLint viewProjection = -1, clipY = -1, texture = -1;
    GLint lightDirection = -1, lightColor = -1, ambientSky = -1, ambientGround = -1;
    GLint backdropTop = -1, backdropBottom = -1, invViewportHeight = -1, fadeStartY = -1, invFadeDepth = -1;
};

// Where each uniform of the mesh shaders is found, by its name in the shader source.
constexpr std::pair<GLint MeshProgram::*, const char*> MESH_UNIFORMS[] = {
    {&MeshProgram::viewProjection, "uViewProjection"},
    {&MeshProgram::clipY, "uClipY"},
    {&MeshProgram::texture, "uTexture"},
    {&MeshProgram::lightDirection, "uLightDirection"},
    {&MeshProgram::lightColor, "uLightColor"},
    {&MeshProgram::ambientSky, "uAmbientSky"},
    {&MeshProgram::ambientGround, "uAmbientGround"},
    {&MeshProgram::backdropTop, "uBackdropTop"},
    {&MeshProgram::backdropBottom, "uBackdropBottom"},
    {&MeshProgram::invViewportHeight, "uInvViewportHeight"},
    {&MeshProgram::fadeStartY, "uFadeStartY"},
    {&MeshProgram::invFadeDepth, "uInvFadeDepth"},
};

// The mesh shader's variants, indexed by MeshVariant(lit, textured).
constexpr int MESH_VARIANTS = 4;
constexpr const char* MESH_DEFINES[MESH_VARIANTS] = {"", "#define TEXTURED\n", "#define LIT\n",
                                                     "#define LIT\n#define TEXTURED\n"};
constexpr const char* MESH_LABELS[MESH_VARIANTS] = {"mesh (unlit)", "mesh (unlit, textured)", "mesh (lit)",
                                                    "mesh (lit, textured)"};
constexpr int MeshVariant(bool lit, bool textured) {
    return (lit ? 2 : 0) + (textured ? 1 : 0);
}
// A clip height below everything: nothing is clipped.
constexpr float NO_CLIP_Y = -1e30f;

void SetBlend(BlendMode blend) {
    if (blend == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    if (blend == BlendMode::Additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

struct GlRenderer::Impl {
    bool ready = false;
    MeshProgram meshes[MESH_VARIANTS];
    GLuint currentProgram = 0;
    GLuint backdrop = 0;
    GLint backdropTop = -1, backdropBottom = -1;
    GLuint trail = 0;
    bool trailTried = false;
    GLint trailViewProjection = -1;
    // The frame being drawn, for the uniforms of programs first used in it.
    uint64_t frame = 0;
    const ViewState* view = nullptr;
    int viewportHeight = 1;
    GLuint emptyVao = 0;
    GLuint instanceBuffer = 0;
    size_t instanceCapacity = 0;  // bytes
    GLuint trailVao = 0;
    GLuint trailBuffer = 0;
    size_t trailCapacity = 0;  // bytes
    std::unordered_map<const Mesh*, GpuMesh> gpuMeshes;
    std::unordered_map<const Texture*, GpuTexture> textures;
    std::vector<uint8_t> mipScratch;  // the levels of the texture being uploaded, reused
    ShaderWarmUp warmUp;

    bool Build();
    void Release();
    bool LinkMesh(int variant);
    bool LinkTrail();
    const GpuMesh& Upload(const Mesh& mesh);
    GLuint Bind(const Texture& texture);
    void UploadInstances(const std::vector<InstanceData>& instances);
    // Binds the variant, linked on its first use, with this frame's uniforms; false when it was refused.
    bool UseMesh(int variant);
    void SetMeshUniforms(const MeshProgram& program, bool lit);
    void SetClipping(bool on);
    void UseProgram(GLuint program);
    void DrawBatch(const Batch& batch);
    void DrawTrails(const RenderQueue& queue);
    void DrawBackdrop(const ViewState& view);
};

// Only what nearly every picture needs is linked at start-up, which is enough to learn that a driver
// refuses the shaders; the other programs link the first time something is drawn with them. With a
// cold shader cache each link costs milliseconds that the first frame need not wait for.
bool GlRenderer::Impl::Build() {
    if (!LinkMesh(MeshVariant(true, false))) return false;
    backdrop = Link(glsl::BACKDROP_VERTEX, glsl::BACKDROP_FRAGMENT, "backdrop");
    if (!backdrop) return false;
    backdropTop = glGetUniformLocation(backdrop, "uTop");
    backdropBottom = glGetUniformLocation(backdrop, "uBottom");

    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceBuffer);
    glGenVertexArrays(1, &trailVao);
    glGenBuffers(1, &trailBuffer);
    glBindVertexArray(trailVao);
    glBindBuffer(GL_ARRAY_BUFFER, trailBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TrailVertex),
                          reinterpret_cast<void*>(offsetof(TrailVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(TrailVertex),
                          reinterpret_cast<void*>(offsetof(TrailVertex, color)));
    glBindVertexArray(0);
    return true;
}

bool GlRenderer::Impl::LinkMesh(int variant) {
    MeshProgram& p = meshes[variant];
    if (p.tried) return p.id != 0;
    p.tried = true;
    p.id = Link(glsl::MESH_VERTEX, glsl::MESH_FRAGMENT, MESH_LABELS[variant], MESH_DEFINES[variant]);
    if (!p.id) return false;
    for (const auto& [location, name] : MESH_UNIFORMS) p.*location = glGetUniformLocation(p.id, name);
    return true;
}

bool GlRenderer::Impl::LinkTrail() {
    if (trailTried) return trail != 0;
    trailTried = true;
    trail = Link(glsl::TRAIL_VERTEX, glsl::TRAIL_FRAGMENT, "trail");
    if (trail) trailViewProjection = glGetUniformLocation(trail, "uViewProjection");
    return trail != 0;
}

void GlRenderer::Impl::Release() {
    for (auto& [m, gpu] : gpuMeshes) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vertexBuffer);
        glDeleteBuffers(1, &gpu.indexBuffer);
    }
    gpuMeshes.clear();
    for (auto& [t, gpu] : textures) glDeleteTextures(1, &gpu.id);
    textures.clear();
    for (MeshProgram& p : meshes) {
        if (p.id) glDeleteProgram(p.id);
        p = MeshProgram{};
    }
    currentProgram = 0;
    if (backdrop) glDeleteProgram(backdrop);
    if (trail) glDeleteProgram(trail);
    backdrop = trail = 0;
    trailTried = false;
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    if (trailVao) glDeleteVertexArrays(1, &trailVao);
    if (instanceBuffer) glDeleteBuffers(1, &instanceBuffer);
    if (trailBuffer) glDeleteBuffers(1, &trailBuffer);
    ready = false;
}

const GpuMesh& GlRenderer::Impl::Upload(const Mesh& m) {
    auto found = gpuMeshes.find(&m);
    if (found != gpuMeshes.end()) return found->second;
    GpuMesh gpu;
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.Vertices().size() * sizeof(Vertex)),
                 m.Vertices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.Indices().size() * sizeof(uint32_t)),
                 m.Indices().data(), GL_STATIC_DRAW);
    // Instance attributes: one model matrix (four columns) and one colour per instance; their
    // offsets are set per batch since GL 3.3 has no base instance.
    for (GLuint i = 3; i <= 7; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(m.Indices().size());
    return gpuMeshes.emplace(&m, gpu).first->second;
}

GLuint GlRenderer::Impl::Bind(const Texture& t) {
    GpuTexture& gpu = textures[&t];
    if (gpu.id == 0) glGenTextures(1, &gpu.id);
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    if (gpu.version != t.Version()) {
        gpu.version = t.Version();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The levels are halved here rather than by glGenerateMipmap: a software driver builds a
        // blit pipeline for that on first use, which stalled the first frame with a particle burst
        // for 80 ms. The same box filter on the CPU takes microseconds for the game's small textures.
        const std::vector<MipLevel> levels = BuildMipChain(t.Pixels(), t.Width(), t.Height(), mipScratch);
        for (size_t level = 0; level < levels.size(); ++level) {
            const uint8_t* pixels = level == 0 ? t.Pixels().data() : mipScratch.data() + levels[level].offset;
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, levels[level].width,
                         levels[level].height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()) - 1);
        bool linear = t.Filter() == TextureFilter::Linear;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        GLint wrap = t.Wrap() == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    return gpu.id;
}

void GlRenderer::Impl::UploadInstances(const std::vector<InstanceData>& instances) {
    size_t bytes = instances.size() * sizeof(InstanceData);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    if (bytes > instanceCapacity) {
        instanceCapacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan last frame's storage so the driver never waits for the GPU to finish reading it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

void GlRenderer::Impl::DrawBatch(const Batch& batch) {
    const bool lit = batch.key.kind == ShaderKind::Lit;
    if (!UseMesh(MeshVariant(lit, batch.key.texture != nullptr))) return;
    const GpuMesh& gpu = Upload(*batch.key.mesh);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const size_t base = batch.first * sizeof(InstanceData);
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + column * sizeof(glm::vec4)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(base + offsetof(InstanceData, color)));

    if (batch.key.texture) Bind(*batch.key.texture);
    // Lit meshes are closed: their back faces never show. Quads and overlays are seen from both sides.
    if (lit)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.count));
}

void GlRenderer::Impl::DrawTrails(const RenderQueue& queue) {
    const auto& vertices = queue.TrailVertices();
    if (queue.Trails().empty() || !LinkTrail()) return;
    size_t bytes = vertices.size() * sizeof(TrailVertex);
    glBindBuffer(GL_ARRAY_BUFFER, trailBuffer);
    if (bytes > trailCapacity) trailCapacity = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(trailCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
    UseProgram(trail);
    glm::mat4 vp = queue.View().projection * queue.View().view;
    glUniformMatrix4fv(trailViewProjection, 1, GL_FALSE, glm::value_ptr(vp));
    glBindVertexArray(trailVao);
    glDisable(GL_CULL_FACE);
    for (const TrailDraw& d : queue.Trails()) {
        SetBlend(d.blend);
        glDrawArrays(GL_TRIANGLE_STRIP, static_cast<GLint>(d.firstVertex),
                     static_cast<GLsizei>(d.vertexCount));
    }
}

void GlRenderer::Impl::DrawBackdrop(const ViewState& view) {
    glDisable(GL_CULL_FACE);
    UseProgram(backdrop);
    glUniform4fv(backdropTop, 1, glm::value_ptr(view.backdropTop));
    glUniform4fv(backdropBottom, 1, glm::value_ptr(view.backdropBottom));
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GlRenderer::Impl::UseProgram(GLuint program) {
    if (program == currentProgram) return;
    currentProgram = program;
    glUseProgram(program);
}

bool GlRenderer::Impl::UseMesh(int variant) {
    if (!LinkMesh(variant)) return false;
    MeshProgram& p = meshes[variant];
    UseProgram(p.id);
    if (p.uniformsFrame != frame) {
        p.uniformsFrame = frame;
        SetMeshUniforms(p, variant >= MeshVariant(true, false));
    }
    return true;
}

void GlRenderer::Impl::SetMeshUniforms(const MeshProgram& p, bool lit) {
    const ViewState& v = *view;
    const glm::mat4 vp = v.projection * v.view;
    const bool fade = v.fadeDepth > 0.0f;
    // The camera is orthographic: behind any point below the fade's end (seen from above) there is
    // only more of the same backdrop, so surfaces there need not be drawn. Seen from below they
    // would hide what is above, so nothing is clipped then.
    const float clipY = fade && v.cameraForward.y < 0.0f ? v.fadeStartY - v.fadeDepth : NO_CLIP_Y;
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(vp));
    glUniform1f(p.clipY, lit ? clipY : NO_CLIP_Y);
    glUniform1i(p.texture, 0);
    if (!lit) return;
    glUniform3fv(p.lightDirection, 1, glm::value_ptr(v.lightDirection));
    glUniform3fv(p.lightColor, 1, glm::value_ptr(v.lightColor));
    glUniform3fv(p.ambientSky, 1, glm::value_ptr(v.ambientSky));
    glUniform3fv(p.ambientGround, 1, glm::value_ptr(v.ambientGround));
    glUniform4fv(p.backdropTop, 1, glm::value_ptr(v.backdropTop));
    glUniform4fv(p.backdropBottom, 1, glm::value_ptr(v.backdropBottom));
    glUniform1f(p.invViewportHeight, 1.0f / static_cast<float>(viewportHeight));
    glUniform1f(p.fadeStartY, v.fadeStartY);
    glUniform1f(p.invFadeDepth, fade ? 1.0f / v.fadeDepth : 0.0f);
}

// GLES and WebGL have no user clip planes: there every surface is drawn, the ones below the fade's
// end in the backdrop's colour, which they have melted into by then anyway.
void GlRenderer::Impl::SetClipping(bool on) {
#ifdef GL_CLIP_DISTANCE0
    if (on)
        glEnable(GL_CLIP_DISTANCE0);
    else
        glDisable(GL_CLIP_DISTANCE0);
#else
    (void)on;
#endif
}

GlRenderer::GlRenderer(RenderRegistry& registry, RenderResources& resources)
    : Renderer(registry, resources), _impl(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
    if (_impl->ready) _impl->Release();
}

bool GlRenderer::Initialize() {
    if (_impl->ready) return true;
    if (!LoadGl()) return false;
    if (!_impl->Build()) {
        _impl->Release();
        return false;
    }
    _impl->ready = true;
    Log::Info("Renderer: OpenGL {0}", GlVersion());
    return true;
}

bool GlRenderer::Initialized() const {
    return _impl->ready;
}

std::string GlRenderer::GlVersion() const {
    const GLubyte* version = glGetString(GL_VERSION);
    return version ? reinterpret_cast<const char*>(version) : "unknown";
}

void GlRenderer::Submit(const RenderQueue& queue) {
    if (!_impl->ready) return;
    if (Settings().shaderWarmUp && _impl->warmUp.Due(Resources())) WarmUp();
    Draw(queue);
}

// Drawn as frames are, into the back buffer the frame then clears: a driver keys its shader variants
// on the target's format too, so an off-screen target would warm the wrong ones. Silent: the game's
// trace holds its log lines, and a window's must equal a headless run's.
void GlRenderer::WarmUp() {
    ShaderWarmUp& warmUp = _impl->warmUp;
    warmUp.Plan(Resources());
    RenderQueue pass;
    for (int i = 0; i < ShaderWarmUp::PASSES; ++i) {
        warmUp.Fill(i, pass);
        Draw(pass);
    }
}

void GlRenderer::Draw(const RenderQueue& queue) {
    Impl& gl = *_impl;
    const ViewState& view = queue.View();
    gl.currentProgram = 0;  // whoever drew since (the UI) may have left another program bound

    glViewport(0, 0, ViewportWidth(), ViewportHeight());
    glDepthMask(GL_TRUE);
    glClearColor(view.backdropBottom.r, view.backdropBottom.g, view.backdropBottom.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glDisable(GL_BLEND);
    if (!view.hasCamera) {
        glDisable(GL_DEPTH_TEST);
        gl.DrawBackdrop(view);
        return;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The view mirrors z (the camera looks along +z), so outward faces wind clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    gl.UploadInstances(queue.Instances());
    ++gl.frame;
    gl.view = &view;
    gl.viewportHeight = ViewportHeight() > 0 ? ViewportHeight() : 1;
    glActiveTexture(GL_TEXTURE0);
    // Every mesh variant writes clip distance 0 (lit ones at the fade's end, the others nowhere).
    gl.SetClipping(true);

    const auto& batches = queue.Batches();
    const size_t opaque = queue.OpaqueBatchCount();
    for (size_t i = 0; i < opaque; ++i) gl.DrawBatch(batches[i]);
    gl.SetClipping(false);

    // The backdrop goes behind the opaque scene, after it: it lies on the far plane, so the pixels
    // the road already covers fail the depth test before they are shaded.
    glDepthMask(GL_FALSE);
    gl.DrawBackdrop(view);

    // Transparent things test depth against the opaque scene but do not hide each other.
    gl.DrawTrails(queue);
    gl.SetClipping(true);
    for (size_t i = opaque; i < batches.size(); ++i) {
        SetBlend(batches[i].key.blend);
        gl.DrawBatch(batches[i]);
    }
    gl.SetClipping(false);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

bool GlRenderer::Screenshot(const std::string& path) {
    if (!_impl->ready) {
        Log::Warning("Screenshot {0}: the renderer is not initialised", path);
        return false;
    }
    const int w = ViewportWidth();
    const int h = ViewportHeight();
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the window has no alpha to keep
    if (!WritePng(path, w, h, pixels.data(), true)) {
        Log::Error("Screenshot {0}: could not write the file", path);
        return false;
    }
    return true;
}

}  // namespace engine

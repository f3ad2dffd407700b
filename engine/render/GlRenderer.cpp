#include "engine/render/GlRenderer.h"

#include <GL/glew.h>

#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Mesh.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RenderResources.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

constexpr const char* GLSL_VERSION = "#version 330 core\n";

GLuint Compile(GLenum type, const char* source, const char* label) {
    GLuint shader = glCreateShader(type);
    const char* sources[] = {GLSL_VERSION, source};
    glShaderSource(shader, 2, sources, nullptr);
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

GLuint Link(const char* vertex, const char* fragment, const char* label) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, label);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, label);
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
    GLint viewProjection = -1, lit = -1, hasTexture = -1, texture = -1;
    GLint lightDirection = -1, lightColor = -1, ambientSky = -1, ambientGround = -1;
    GLint backdropTop = -1, backdropBottom = -1, viewportSize = -1, fadeStartY = -1, fadeDepth = -1;
};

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
    MeshProgram mesh;
    GLuint backdrop = 0;
    GLint backdropTop = -1, backdropBottom = -1;
    GLuint trail = 0;
    GLint trailViewProjection = -1;
    GLuint emptyVao = 0;
    GLuint instanceBuffer = 0;
    size_t instanceCapacity = 0;  // bytes
    GLuint trailVao = 0;
    GLuint trailBuffer = 0;
    size_t trailCapacity = 0;  // bytes
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const Texture*, GpuTexture> textures;

    bool Build();
    void Release();
    const GpuMesh& Upload(const Mesh& mesh);
    GLuint Bind(const Texture& texture);
    void UploadInstances(const std::vector<InstanceData>& instances);
    void DrawBatch(const Batch& batch);
    void DrawTrails(const RenderQueue& queue);
};

bool GlRenderer::Impl::Build() {
    mesh.id = Link(glsl::MESH_VERTEX, glsl::MESH_FRAGMENT, "mesh");
    backdrop = Link(glsl::BACKDROP_VERTEX, glsl::BACKDROP_FRAGMENT, "backdrop");
    trail = Link(glsl::TRAIL_VERTEX, glsl::TRAIL_FRAGMENT, "trail");
    if (!mesh.id || !backdrop || !trail) return false;

    mesh.viewProjection = glGetUniformLocation(mesh.id, "uViewProjection");
    mesh.lit = glGetUniformLocation(mesh.id, "uLit");
    mesh.hasTexture = glGetUniformLocation(mesh.id, "uHasTexture");
    mesh.texture = glGetUniformLocation(mesh.id, "uTexture");
    mesh.lightDirection = glGetUniformLocation(mesh.id, "uLightDirection");
    mesh.lightColor = glGetUniformLocation(mesh.id, "uLightColor");
    mesh.ambientSky = glGetUniformLocation(mesh.id, "uAmbientSky");
    mesh.ambientGround = glGetUniformLocation(mesh.id, "uAmbientGround");
    mesh.backdropTop = glGetUniformLocation(mesh.id, "uBackdropTop");
    mesh.backdropBottom = glGetUniformLocation(mesh.id, "uBackdropBottom");
    mesh.viewportSize = glGetUniformLocation(mesh.id, "uViewportSize");
    mesh.fadeStartY = glGetUniformLocation(mesh.id, "uFadeStartY");
    mesh.fadeDepth = glGetUniformLocation(mesh.id, "uFadeDepth");
    backdropTop = glGetUniformLocation(backdrop, "uTop");
    backdropBottom = glGetUniformLocation(backdrop, "uBottom");
    trailViewProjection = glGetUniformLocation(trail, "uViewProjection");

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

void GlRenderer::Impl::Release() {
    for (auto& [m, gpu] : meshes) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vertexBuffer);
        glDeleteBuffers(1, &gpu.indexBuffer);
    }
    meshes.clear();
    for (auto& [t, gpu] : textures) glDeleteTextures(1, &gpu.id);
    textures.clear();
    if (mesh.id) glDeleteProgram(mesh.id);
    if (backdrop) glDeleteProgram(backdrop);
    if (trail) glDeleteProgram(trail);
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    if (trailVao) glDeleteVertexArrays(1, &trailVao);
    if (instanceBuffer) glDeleteBuffers(1, &instanceBuffer);
    if (trailBuffer) glDeleteBuffers(1, &trailBuffer);
    ready = false;
}

const GpuMesh& GlRenderer::Impl::Upload(const Mesh& m) {
    auto found = meshes.find(&m);
    if (found != meshes.end()) return found->second;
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
    return meshes.emplace(&m, gpu).first->second;
}

GLuint GlRenderer::Impl::Bind(const Texture& t) {
    GpuTexture& gpu = textures[&t];
    if (gpu.id == 0) glGenTextures(1, &gpu.id);
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    if (gpu.version != t.Version()) {
        gpu.version = t.Version();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.Width(), t.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t.Pixels().data());
        bool linear = t.Filter() == TextureFilter::Linear;
        glGenerateMipmap(GL_TEXTURE_2D);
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
    const GpuMesh& gpu = Upload(*batch.key.mesh);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const size_t base = batch.first * sizeof(InstanceData);
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + column * sizeof(glm::vec4)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(base + offsetof(InstanceData, color)));

    const bool lit = batch.key.kind == ShaderKind::Lit;
    glUniform1i(mesh.lit, lit ? 1 : 0);
    glUniform1i(mesh.hasTexture, batch.key.texture ? 1 : 0);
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
    if (queue.Trails().empty()) return;
    size_t bytes = vertices.size() * sizeof(TrailVertex);
    glBindBuffer(GL_ARRAY_BUFFER, trailBuffer);
    if (bytes > trailCapacity) trailCapacity = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(trailCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
    glUseProgram(trail);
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

GlRenderer::GlRenderer(RenderRegistry& registry, RenderResources& resources)
    : Renderer(registry, resources), _impl(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
    if (_impl->ready) _impl->Release();
}

bool GlRenderer::Initialize() {
    if (_impl->ready) return true;
    glewExperimental = GL_TRUE;
    GLenum status = glewInit();
    // GLEW probes a legacy entry point on core contexts; the error it leaves means nothing.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (status != GLEW_OK && status != GLEW_ERROR_NO_GLX_DISPLAY) {
        Log::Error("GL loader failed: {0}", reinterpret_cast<const char*>(glewGetErrorString(status)));
        return false;
    }
    if (!GLEW_VERSION_3_3) {
        Log::Error("OpenGL 3.3 core is not available (got {0})", GlVersion());
        return false;
    }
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
    Impl& gl = *_impl;
    const ViewState& view = queue.View();

    glViewport(0, 0, ViewportWidth(), ViewportHeight());
    glDepthMask(GL_TRUE);
    glClearColor(view.backdropBottom.r, view.backdropBottom.g, view.backdropBottom.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(gl.backdrop);
    glUniform4fv(gl.backdropTop, 1, glm::value_ptr(view.backdropTop));
    glUniform4fv(gl.backdropBottom, 1, glm::value_ptr(view.backdropBottom));
    glBindVertexArray(gl.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    if (!view.hasCamera) return;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The view mirrors z (the camera looks along +z), so outward faces wind clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    gl.UploadInstances(queue.Instances());
    glUseProgram(gl.mesh.id);
    glm::mat4 vp = view.projection * view.view;
    glUniformMatrix4fv(gl.mesh.viewProjection, 1, GL_FALSE, glm::value_ptr(vp));
    glUniform3fv(gl.mesh.lightDirection, 1, glm::value_ptr(view.lightDirection));
    glUniform3fv(gl.mesh.lightColor, 1, glm::value_ptr(view.lightColor));
    glUniform3fv(gl.mesh.ambientSky, 1, glm::value_ptr(view.ambientSky));
    glUniform3fv(gl.mesh.ambientGround, 1, glm::value_ptr(view.ambientGround));
    glUniform1i(gl.mesh.texture, 0);
    glUniform4fv(gl.mesh.backdropTop, 1, glm::value_ptr(view.backdropTop));
    glUniform4fv(gl.mesh.backdropBottom, 1, glm::value_ptr(view.backdropBottom));
    glUniform2f(gl.mesh.viewportSize, static_cast<float>(ViewportWidth()),
                static_cast<float>(ViewportHeight()));
    glUniform1f(gl.mesh.fadeStartY, view.fadeStartY);
    glUniform1f(gl.mesh.fadeDepth, view.fadeDepth);
    glActiveTexture(GL_TEXTURE0);

    const auto& batches = queue.Batches();
    const size_t opaque = queue.OpaqueBatchCount();
    SetBlend(BlendMode::Opaque);
    for (size_t i = 0; i < opaque; ++i) gl.DrawBatch(batches[i]);

    // Transparent things test depth against the opaque scene but do not hide each other.
    glDepthMask(GL_FALSE);
    gl.DrawTrails(queue);
    glUseProgram(gl.mesh.id);
    for (size_t i = opaque; i < batches.size(); ++i) {
        SetBlend(batches[i].key.blend);
        gl.DrawBatch(batches[i]);
    }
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

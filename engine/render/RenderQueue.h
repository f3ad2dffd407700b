#pragma once
// The frame's draw list, built from the RenderRegistry without touching GL, so the GL renderer and
// the null renderer count the same draws. Instances are grouped into batches of one mesh, shader
// kind, texture and blend mode, each carrying its own transform and colour: a road of hundreds of
// tiles is one draw. Opaque batches come first, sorted by key, their instances near to far;
// transparent renderers follow, far to near. A particle system sorts as one renderer, at the middle
// of its particles, as a component engine sorts it, with its own particles far to near: two bursts
// at one spot are two draws, not one per particle where their depths interleave. Capacity is reserved up
// front; a steady frame allocates nothing.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class Mesh;
class Texture;
class RenderRegistry;
class RenderResources;

// GPU layout of one instance: 80 bytes.
struct InstanceData {
    glm::mat4 model;
    glm::vec4 color;
};

struct BatchKey {
    const Mesh* mesh = nullptr;
    const Texture* texture = nullptr;  // nullptr: white
    ShaderKind kind = ShaderKind::Lit;
    BlendMode blend = BlendMode::Opaque;  // the effective one (an opaque material fading is Alpha)
    bool operator==(const BatchKey&) const = default;
};

struct Batch {
    BatchKey key;
    uint32_t first = 0;  // into Instances()
    uint32_t count = 0;
};

struct TrailVertex {
    glm::vec3 position;
    glm::vec4 color;
};

struct TrailDraw {
    uint32_t firstVertex = 0;  // into TrailVertices(), a triangle strip
    uint32_t vertexCount = 0;
    BlendMode blend = BlendMode::Alpha;
};

struct ViewState {
    bool hasCamera = false;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 cameraForward{0.0f, 0.0f, 1.0f};
    glm::vec3 cameraRight{1.0f, 0.0f, 0.0f};
    glm::vec3 cameraUp{0.0f, 1.0f, 0.0f};
    glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};  // towards which light travels
    glm::vec3 lightColor{1.0f};
    glm::vec3 ambientSky{0.5f};
    glm::vec3 ambientGround{0.5f};
    glm::vec4 backdropTop{1.0f};
    glm::vec4 backdropBottom{1.0f};
    float fadeStartY = 0.0f;
    float fadeDepth = 0.0f;
};

class RenderQueue {
  public:
    static constexpr size_t RESERVED_INSTANCES = 4096;
    static constexpr size_t RESERVED_BATCHES = 256;
    static constexpr size_t RESERVED_TRAIL_VERTICES = 4096;

    RenderQueue();

    // aspect: viewport width / height. Reads the registered components as they are now.
    void Build(const RenderRegistry& registry, const RenderResources& resources,
               const RenderSettings& settings, float aspect);

    const ViewState& View() const { return _view; }
    const std::vector<InstanceData>& Instances() const { return _instances; }
    const std::vector<Batch>& Batches() const { return _batches; }
    size_t OpaqueBatchCount() const { return _opaqueBatches; }  // the first ones in Batches()
    const std::vector<TrailVertex>& TrailVertices() const { return _trailVertices; }
    const std::vector<TrailDraw>& Trails() const { return _trails; }
    const FrameStats& Stats() const { return _stats; }

  private:
    friend class ShaderWarmUp;  // fills a queue with its own draw list, no registry behind it

    struct Item {
        BatchKey key;
        float depth;  // along the view direction: opaque items draw near first, transparent far first
        // Transparent items sort by their renderer: its depth, then which renderer it is.
        float groupDepth;
        uint32_t group;
        bool transparent;
        InstanceData data;
    };

    void SetUpView(const RenderRegistry& registry, const RenderSettings& settings, float aspect);
    void CollectMeshes(const RenderRegistry& registry, const RenderSettings& settings);
    void CollectParticles(const RenderRegistry& registry, const RenderResources& resources);
    void CollectTrails(const RenderRegistry& registry);
    void MakeBatches();
    // The draw counts of the lists as they are (the culled and particle counts are kept).
    void CountDraws();
    bool OutsideView(const glm::mat4& model, const Mesh& mesh) const;
    float DepthOf(const glm::vec3& world) const;
    // group: the renderer the item belongs to (its depth groupDepth); a mesh renderer is its own.
    void Push(const BatchKey& key, bool transparent, const glm::mat4& model, const glm::vec4& color,
              uint32_t group, float groupDepth);

    ViewState _view;
    float _halfWidth = 1.0f;
    float _halfHeight = 1.0f;
    std::vector<Item> _items;
    uint32_t _groups = 0;  // renderers collected this frame
    std::vector<InstanceData> _instances;
    std::vector<Batch> _batches;
    size_t _opaqueBatches = 0;
    std::vector<TrailVertex> _trailVertices;
    std::vector<TrailDraw> _trails;
    FrameStats _stats;
};

}  // namespace engine

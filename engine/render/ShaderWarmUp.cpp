#include "engine/render/ShaderWarmUp.h"

#include <algorithm>
#include <utility>

#include "engine/render/RenderResources.h"

namespace engine {

namespace {

// A shape collapsed to the origin in a clear colour: the driver sets up every stage for it, and
// no pixel is covered.
const InstanceData HIDDEN{glm::mat4(glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0, 0, 0, 1)),
                          glm::vec4(0.0f)};
// A strip of two triangles on one point: fewer vertices than a triangle might be dropped unseen.
constexpr uint32_t TRAIL_VERTICES = 4;

template <class T>
void AddOnce(std::vector<T>& list, const T& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

}  // namespace

bool ShaderWarmUp::Due(const RenderResources& resources) const {
    return !_planned || resources.Materials().Count() != _plannedMaterials ||
           resources.TextureCount() != _plannedTextures;
}

void ShaderWarmUp::Plan(const RenderResources& resources) {
    struct State {
        ShaderKind kind;
        BlendMode blend;
        std::vector<const Texture*> textures{nullptr};  // nullptr: drawn bare
    };
    std::vector<State> states;
    std::vector<const Texture*> worn;
    auto wear = [&](ShaderKind kind, BlendMode blend, const Texture* texture) {
        auto found = std::find_if(states.begin(), states.end(),
                                  [&](const State& s) { return s.kind == kind && s.blend == blend; });
        if (found == states.end()) found = states.insert(states.end(), State{kind, blend});
        if (texture) AddOnce(found->textures, texture);
    };
    resources.Materials().ForEach([&](const Material& m) {
        if (m.Kind() == ShaderKind::Gradient) return;
        wear(m.Kind(), m.Blend(), m.MainTexture());
        if (m.Blend() == BlendMode::Opaque) wear(m.Kind(), BlendMode::Alpha, m.MainTexture());
        if (m.MainTexture()) AddOnce(worn, m.MainTexture());
    });
    // Made for the scene and worn by no material yet: put on a material instance during play, on
    // whichever material that may be.
    resources.ForEachSceneTexture([&](const Texture& t) {
        if (std::find(worn.begin(), worn.end(), &t) != worn.end()) return;
        for (State& s : states) AddOnce(s.textures, &t);
    });

    _keys.clear();
    _trailBlends.clear();
    auto addKeys = [&](bool opaque) {
        for (const State& s : states)
            if ((s.blend == BlendMode::Opaque) == opaque)
                for (const Texture* t : s.textures) _keys.push_back({&resources.Quad(), t, s.kind, s.blend});
    };
    addKeys(true);
    _opaqueKeys = _keys.size();
    addKeys(false);
    for (const State& s : states)
        if (s.blend != BlendMode::Opaque) AddOnce(_trailBlends, s.blend);

    _plannedMaterials = resources.Materials().Count();
    _plannedTextures = resources.TextureCount();
    _planned = true;
}

void ShaderWarmUp::Fill(int pass, RenderQueue& queue) const {
    queue._items.clear();
    queue._instances.clear();
    queue._batches.clear();
    queue._trailVertices.clear();
    queue._trails.clear();
    queue._groups = 0;
    queue._view = ViewState{};
    queue._view.hasCamera = true;
    queue._view.fadeDepth = 0.0f;

    const bool moving = pass > 0;
    size_t opaque = _opaqueKeys;
    if (!moving) {
        queue._instances.push_back(HIDDEN);
        for (const BatchKey& key : _keys) queue._batches.push_back({key, 0, 1});
    } else if (!_keys.empty()) {
        // Instance 0 is where the still pass left the pointers: every batch after it reads another.
        const size_t batches = MOVES_BEFORE_LAYOUT_CHANGE + _keys.size();
        queue._instances.assign(batches + 1, HIDDEN);
        for (int i = 0; i < MOVES_BEFORE_LAYOUT_CHANGE; ++i)
            queue._batches.push_back({_keys.front(), static_cast<uint32_t>(i + 1), 1});
        for (size_t i = 0; i < _keys.size(); ++i)
            queue._batches.push_back(
                {_keys[i], static_cast<uint32_t>(MOVES_BEFORE_LAYOUT_CHANGE + 1 + i), 1});
        if (opaque > 0) opaque += MOVES_BEFORE_LAYOUT_CHANGE;
    }
    queue._opaqueBatches = opaque;

    for (const BlendMode blend : _trailBlends) {
        TrailDraw draw;
        draw.firstVertex = static_cast<uint32_t>(queue._trailVertices.size());
        draw.vertexCount = TRAIL_VERTICES;
        draw.blend = blend;
        queue._trailVertices.insert(queue._trailVertices.end(), TRAIL_VERTICES,
                                    TrailVertex{glm::vec3(0.0f), glm::vec4(0.0f)});
        queue._trails.push_back(draw);
    }

    queue._stats = {};
    queue.CountDraws();
}

}  // namespace engine

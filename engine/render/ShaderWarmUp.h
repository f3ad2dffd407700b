#pragma once
// What the GL renderer draws, unseen, before a frame that would otherwise be the first to use a
// combination: every shader program, blend and depth state, texture and vertex layout that the
// resources' materials and textures can put in a frame. A driver that builds its shader variants on
// first use (Mesa's llvmpipe compiles one for each program, blend and depth state, kind of texture
// and vertex layout, 20-150 ms apiece) then builds them all there, not halfway through a run.
// The plan and its draw lists are made here without GL; the GL renderer draws them with the same
// code as any frame, so they set exactly the states a frame sets. Main thread only.
#include <cstddef>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/RenderQueue.h"

namespace engine {

class RenderResources;

class ShaderWarmUp {
  public:
    // A driver may lay a vertex array out anew once its pointers have moved often between draws
    // (Mesa does at the fifth change) and compile the vertex shader again for that layout. The renderer
    // moves the instance pointers for every batch, so each array sooner or later changes layout:
    // the first pass draws every batch from one array that never moves, the second from one that
    // has moved more than that before its first batch and moves for every batch.
    static constexpr int PASSES = 2;
    static constexpr int MOVES_BEFORE_LAYOUT_CHANGE = 5;

    // Whether the resources hold materials or textures that the last plan did not see (always
    // before the first plan).
    bool Due(const RenderResources& resources) const;

    // Plans for the resources as they are now. Every material other than a backdrop ("Gradient")
    // gives its kind in its blend, and an opaque one also in the transparent pass, where it goes as
    // it fades. Each of those is drawn bare, with the textures of the materials that give it, and
    // with every texture the scene made that no material wears (crack stages and added textures,
    // which play puts on material instances); built-in textures no material wears are left out.
    // Trails are drawn in every blend of the transparent pass. The resources must outlive the plan.
    void Plan(const RenderResources& resources);

    // Distinct batch keys of the plan, the opaque ones first, all on the resources' quad.
    const std::vector<BatchKey>& Keys() const { return _keys; }
    size_t OpaqueKeyCount() const { return _opaqueKeys; }
    const std::vector<BlendMode>& TrailBlends() const { return _trailBlends; }

    // Replaces the queue's draw list with pass 0 or 1 of the plan, as a frame with a camera whose
    // instances and trails cover no pixel (their shapes collapse to a point, their colour clear).
    void Fill(int pass, RenderQueue& queue) const;

  private:
    std::vector<BatchKey> _keys;
    size_t _opaqueKeys = 0;
    std::vector<BlendMode> _trailBlends;
    size_t _plannedMaterials = 0;
    size_t _plannedTextures = 0;
    bool _planned = false;
};

}  // namespace engine

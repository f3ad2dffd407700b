#include "engine/render/GlShaders.h"

namespace engine::glsl {

#if defined(__EMSCRIPTEN__)
const char* const VERSION = "#version 300 es\n";
#else
const char* const VERSION = "#version 330 core\n";
#endif

// The mesh shaders are built in variants by the defines in front of them: LIT (light and height
// fade; without it, tint only with a discard of clear texels) and TEXTURED. On a software rasteriser
// every instruction runs for every covered pixel, so each variant carries only its own work: no
// uniform branches, no texture fetch for plain surfaces, and no discard in the lit variants, which
// would force the depth test after shading and lose the early rejection of hidden pixels.
const char* const MESH_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProjection;
uniform float uClipY;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vWorldY;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorldY = world.y;
    // Inverse transpose: tiles are scaled 1 x 10 x 1 and must keep their face normals.
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vUv = aUv;
    vColor = iColor;
    gl_Position = uViewProjection * world;
#ifndef GL_ES
    // Below uClipY a lit surface has melted into the backdrop entirely: it is not rasterised at all.
    gl_ClipDistance[0] = world.y - uClipY;
#endif
}
)";

const char* const MESH_FRAGMENT = R"(
precision mediump float;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vWorldY;
uniform sampler2D uTexture;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec4 uBackdropTop;
uniform vec4 uBackdropBottom;
uniform float uInvViewportHeight;
uniform float uFadeStartY;
uniform float uInvFadeDepth;
out vec4 fragColor;
void main() {
    vec4 color = vColor;
#ifdef LIT
#ifdef TEXTURED
    // Lit surfaces wear their texture as a decal over the tint (patterns, markings).
    vec4 t = texture(uTexture, vUv);
    color.rgb = mix(color.rgb, t.rgb, t.a);
#endif
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    color.rgb *= ambient + uLightColor * diffuse;
    // Without a fade the renderer sets a start far below everything, so the fade stays 0.
    float fade = clamp((uFadeStartY - vWorldY) * uInvFadeDepth, 0.0, 1.0);
    vec3 backdrop = mix(uBackdropBottom.rgb, uBackdropTop.rgb, gl_FragCoord.y * uInvViewportHeight);
    color.rgb = mix(color.rgb, backdrop, fade * fade * (3.0 - 2.0 * fade));
#else
#ifdef TEXTURED
    color *= texture(uTexture, vUv);
#endif
    if (color.a < 0.004) discard;
#endif
    fragColor = color;
}
)";

const char* const BACKDROP_VERTEX = R"(
out float vHeight;
void main() {
    // One triangle covering the screen, from the vertex index alone.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vHeight = p.y;  // 0 at the bottom edge, 1 at the top edge
    // On the far plane, so that drawn after the opaque scene it only fills what nothing covers.
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

const char* const BACKDROP_FRAGMENT = R"(
precision mediump float;
in float vHeight;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(uBottom.rgb, uTop.rgb, clamp(vHeight, 0.0, 1.0)), 1.0);
}
)";

const char* const TRAIL_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const TRAIL_FRAGMENT = R"(
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

}  // namespace engine::glsl

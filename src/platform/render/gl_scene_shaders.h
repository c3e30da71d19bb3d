// GLSL of the scene renderer: one lit, fogged, shadowed shader for every
// mesh; a depth-only shader for the shadow map; soft billboards. Each
// source follows the shared prelude (gl_api.h), which gives the version
// line for the desktop or the browser.
#pragma once

namespace rk::gl::shaders {

inline constexpr const char* kSceneVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iUv;
layout(location = 9) in vec4 iParams;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadow;
flat out vec4 vColor;
flat out vec4 vParams;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    mat3 m3 = mat3(m);
    // Inverse-transpose for scale and rotation: R S^-1 n = (R S) (n / s^2).
    vec3 s2 = vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
    vec3 n = normalize(m3 * (aNormal / max(s2, vec3(1e-10))));
    vNormal = n;
    vWorld = w.xyz;
    vUv = aUv * iUv.xy + iUv.zw;
    vColor = iColor;
    vParams = iParams;
    vShadow = uLightViewProj * vec4(w.xyz + n * uNormalOffset, 1.0);
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kSceneFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadow;
flat in vec4 vColor;
flat in vec4 vParams;  // texture layer, emissive, metallic, roughness
uniform sampler2DArray uTex;
uniform sampler2DShadow uShadow;
uniform int uShadowOn;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uCameraPos;
uniform vec3 uFog;        // start, end, on
uniform vec3 uFogColor;
out vec4 fragColor;

float shadowAt(vec3 p) {
    if (uShadowOn == 0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // One linear-filtered compare: the sampler blends the four nearest
    // texels' results (2x2 percentage-closer filtering).
    return texture(uShadow, p);
}

void main() {
    float fogK = 1.0;
    if (uFog.z > 0.5) {
        float dist = length(vWorld - uCameraPos);
        fogK = clamp((uFog.y - dist) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
        // Past the fog's end nothing of the surface shows: skip its shading.
        if (fogK <= 0.0) {
            fragColor = vec4(uFogColor, vColor.a);
            return;
        }
    }
    vec3 albedo = vColor.rgb * texture(uTex, vec3(vUv, vParams.x)).rgb;
    vec3 color;
    if (vParams.y > 0.5) {
        color = min(albedo * 1.6 + vec3(0.08), vec3(1.0));
    } else {
        vec3 n = normalize(vNormal);
        vec3 l = -uLightDir;
        float metal = vParams.z, rough = vParams.w;
        float ndl = max(dot(n, l), 0.0);
        float sh = ndl > 0.0 ? shadowAt(vShadow.xyz / vShadow.w * 0.5 + 0.5) : 1.0;
        vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
        vec3 v = normalize(uCameraPos - vWorld);
        vec3 h = normalize(l + v);
        // Blinn-Phong standing in for metallic/roughness: smoother surfaces
        // get a tighter, brighter highlight; metals tint it and their
        // ambient with their own colour and mirror the sky above.
        float shininess = exp2(1.0 + 9.0 * (1.0 - rough));
        vec3 specColor = mix(vec3(0.3 * (1.0 - rough)), albedo * (0.6 + 0.6 * (1.0 - rough)), metal);
        float specular = ndl > 0.0 ? pow(max(dot(n, h), 0.0), shininess) * sh : 0.0;
        vec3 r = reflect(-v, n);
        vec3 skyRefl = mix(uGround, uSky * 1.5, clamp(r.y * 0.5 + 0.5, 0.0, 1.0));
        vec3 diffuse = albedo * (1.0 - 0.75 * metal);
        color = diffuse * (ambient + uLightColor * (ndl * sh)) + uLightColor * specColor * specular +
                albedo * skyRefl * (metal * (1.0 - 0.6 * rough) * 0.6);
    }
    fragColor = vec4(mix(uFogColor, color, fogK), vColor.a);
}
)";

inline constexpr const char* kDepthVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0)); }
)";

inline constexpr const char* kDepthFs = R"(
void main() {}
)";

// The fog is worked out at the corners: across a puff a few metres wide it
// changes by a few hundredths at most, and interpolating it leaves the
// fragment shader only the puff's falloff.
inline constexpr const char* kParticleVs = R"(
layout(location = 0) in vec4 iPosSize;
layout(location = 1) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uCameraPos;
uniform vec3 uFog;
uniform vec3 uFogColor;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec2 c = vec2((gl_VertexID & 1) == 0 ? -1.0 : 1.0, (gl_VertexID & 2) == 0 ? -1.0 : 1.0);
    vec3 w = iPosSize.xyz + (uRight * c.x + uUp * c.y) * (0.5 * iPosSize.w);
    vCorner = c;
    vec3 color = iColor.rgb;
    if (uFog.z > 0.5) {
        float dist = length(w - uCameraPos);
        float f = clamp((uFog.y - dist) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
        color = mix(uFogColor, color, f);
    }
    vColor = vec4(color, iColor.a);
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

inline constexpr const char* kParticleFs = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    // A soft puff rather than a disc: the alpha falls off smoothly from the
    // centre, so overlapping billboards read as one cloud.
    float k = max(1.0 - dot(vCorner, vCorner), 0.0);
    float a = vColor.a * k * k * 0.85;
    if (a < 0.004) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

// The sky behind everything: one triangle over the viewport at the far
// plane, drawn after the opaque meshes so only uncovered pixels shade. A
// gradient from the fog colour at the horizon (so distant ground melts into
// it) to a deeper blue overhead, with the sun's disc and glow.
inline constexpr const char* kSkyVs = R"(
uniform mat4 uInvViewProj;
out vec3 vFar;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vec4 w = uInvViewProj * vec4(p, 1.0, 1.0);
    vFar = w.xyz / w.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFs = R"(
in vec3 vFar;
uniform vec3 uCameraPos;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uSunDir;     // the way the light travels
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec3 d = normalize(vFar - uCameraPos);
    float up = clamp(d.y, 0.0, 1.0);
    vec3 color = mix(uHorizon, uZenith, pow(up, 0.55));
    color = mix(color, uHorizon * 0.92, clamp(-d.y * 4.0, 0.0, 1.0));
    float s = max(dot(d, -uSunDir), 0.0);
    color += uSunColor * (pow(s, 900.0) * 4.0 + pow(s, 24.0) * 0.18);
    fragColor = vec4(min(color, vec3(1.0)), 1.0);
}
)";

}  // namespace rk::gl::shaders

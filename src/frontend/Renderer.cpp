/*
 * Draws a frame's DrawList with OpenGL, from the opaque shapes through shadows, see-through shapes
 * and effects to the interface. Setup compiles the shader programs, builds one indexed mesh per
 * shape and creates the buffers that are refilled at each draw; it must succeed before the first
 * frame. The passes share OpenGL state on purpose, so their order matters and a pass that changes
 * blending, culling or winding for itself puts it back. The Gl table is kept by pointer and used
 * again at destruction, so it has to outlive the renderer.
 */
#include "frontend/Renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "frontend/Font.h"

namespace holdout::frontend {

namespace {

// Shared by "#version 330 core" and "#version 300 es": the prefix is chosen at run time.
// Lit per vertex: the shapes are flat-faced or small, and a software rasteriser spends its time per
// pixel. What varies across a face in a straight line (height, depth) goes on to the pixels for the
// fog and the darkening of walls near the ground.
const char* kLitVs = R"(
in vec3 a_pos;
in vec3 a_normal;
in float a_end;
in vec3 i_pos;
in vec4 i_rot;
in vec3 i_scale;
in vec4 i_color;
uniform mat4 u_viewProj;
uniform float u_capsule;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_eye;
uniform vec3 u_eyeForward;
uniform float u_flatten;  // 1: laid on the ground along the light, as a shadow
uniform vec4 u_pointPos[8];  // xyz, 1 / range^2
uniform vec4 u_pointColor[8];
uniform int u_pointCount;
uniform float u_glow;  // how lit the lamps and windows are: 0 by day, 1 at night
out vec4 v_color;
out vec3 v_shade;  // height above the ground, depth from the eye, how much the face is a wall
out vec3 v_world;
out float v_kind;  // 0, or the self-lit code of the instance (lit windows)
vec3 qrot(vec4 q, vec3 v) {
    vec3 t = 2.0 * cross(q.xyz, v);
    return v + q.w * t + cross(q.xyz, t);
}
void main() {
    vec3 s = i_scale;
    vec3 as = max(abs(s), vec3(1e-4));
    vec3 local;
    vec3 n;
    if (u_capsule > 0.5) {
        // 2 m tall at scale 1: the round ends keep their radius, the straight part takes the rest.
        float r = 0.5 * min(as.x, as.z);
        local = vec3(a_pos.x * s.x, (a_pos.y * 2.0 * r + a_end * max(as.y - r, 0.0)) * sign(s.y), a_pos.z * s.z);
        n = a_normal * sign(s) / vec3(as.x, 2.0 * r, as.z);
    } else {
        local = a_pos * s;
        n = a_normal * sign(s) / as;
    }
    vec3 w = i_pos + qrot(i_rot, local);
    n = normalize(qrot(i_rot, n));
    float diffuse = max(dot(n, -u_lightDir), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vec3 light = u_lightColor * (mix(0.38, 0.62, sky) + 0.6 * diffuse);
    // A large face (the ground, a pavement, a wall) has too few corners to show a pool of light: the
    // ground's pools are drawn as spots, and walls stay lit by the windows.
    int points = max(as.x, max(as.y, as.z)) < 6.0 ? u_pointCount : 0;
    for (int i = 0; i < 8; ++i) {
        if (i >= points) break;
        vec3 l = u_pointPos[i].xyz - w;
        float d2 = dot(l, l);
        float fall = max(1.0 - d2 * u_pointPos[i].w, 0.0);
        float nl = max(dot(n, l) * inversesqrt(max(d2, 1e-4)), 0.0);
        light += u_pointColor[i].rgb * (fall * fall * (0.3 + 0.7 * nl));
    }
    vec3 c = i_color.rgb * light;
    if (i_color.a > 2.75) c = mix(c, i_color.rgb, u_glow);
    v_color = vec4(c, min(i_color.a, 1.0));
    v_shade = vec3(w.y, dot(w - u_eye, u_eyeForward), 1.0 - abs(n.y));
    v_world = w;
    v_kind = i_color.a > 1.5 && i_color.a < 2.75 ? i_color.a : 0.0;
    if (u_flatten > 0.5) {
        // A low sun's shadows are kept short; lifted towards the eye like the soft spots.
        w += u_lightDir * (max(w.y, 0.0) / max(-u_lightDir.y, 0.4));
        w.y = 0.02;
        w += normalize(u_eye - w) * 0.3;
    }
    gl_Position = u_viewProj * vec4(w, 1.0);
}
)";

// Lit per vertex, point lights included: a lamp's pool on the ground, whose faces are large, is drawn
// as a soft spot added to the light (see the glow pass). Only the windows are worked out per pixel.
const char* kLitFs = R"(
in vec4 v_color;
in vec3 v_shade;
in vec3 v_world;
in float v_kind;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;
uniform float u_glow;
out vec4 o_color;
float hash(vec2 c) {
    return fract(sin(dot(c, vec2(12.9898, 78.233))) * 43758.5453);
}
void main() {
    float ao = mix(1.0, mix(0.62, 1.0, clamp(v_shade.x / 1.6, 0.0, 1.0)), v_shade.z);
    vec3 c = v_color.rgb * ao;
    if (v_kind > 1.5 && v_shade.z > 0.5) {
        // Rows of windows on the walls, one every 3.2 m along and 3 m up.
        vec2 g = vec2((v_world.x + v_world.z) / 3.2, v_world.y / 3.0);
        vec2 cell = floor(g);
        vec2 f = g - cell;
        if (f.x > 0.28 && f.x < 0.72 && f.y > 0.3 && f.y < 0.78) {
            float lit = step(hash(cell), (v_kind - 2.0) * 2.0) * u_glow;
            c = mix(c * 0.5 + vec3(0.02, 0.03, 0.05), vec3(0.95, 0.72, 0.4), lit);
        }
    }
    float fog = clamp((v_shade.y - u_fogRange.x) / (u_fogRange.y - u_fogRange.x), 0.0, 1.0);
    o_color = vec4(mix(c, u_fogColor, fog * fog), v_color.a);
}
)";

// Paired with kLitVs, which flattens the shapes. Nothing is discarded here, so each pixel a caster
// covers also marks the stencil that castShadowsPass tests.
const char* kShadowFs = R"(
uniform float u_alpha;
out vec4 o_color;
void main() {
    o_color = vec4(0.0, 0.0, 0.0, u_alpha);
}
)";

// The lift moves a corner along its own line of sight, so it keeps its place on the screen and
// only its depth comes nearer.
const char* kUnlitVs = R"(
in vec3 a_pos;
in vec4 a_color;
in vec2 a_uv;
in float a_soft;
uniform mat4 u_viewProj;
uniform vec3 u_eye;
uniform float u_lift;
out vec4 v_color;
out vec2 v_uv;
out float v_soft;
void main() {
    v_color = a_color;
    v_uv = a_uv;
    v_soft = a_soft;
    // Ground spots come this far towards the eye, so that a kerb or a floor a little above the
    // ground does not swallow them.
    vec3 p = a_pos + normalize(u_eye - a_pos) * u_lift;
    gl_Position = u_viewProj * vec4(p, 1.0);
}
)";

// With a_soft set, the quad becomes a round spot: full strength up to 0.35 of the radius, half at
// 0.675 and nothing from 1 on, so the quad's corners are discarded.
const char* kUnlitFs = R"(
in vec4 v_color;
in vec2 v_uv;
in float v_soft;
out vec4 o_color;
void main() {
    float a = v_color.a;
    if (v_soft > 0.5) a *= 1.0 - smoothstep(0.35, 1.0, length(v_uv));
    if (a < 0.004) discard;
    o_color = vec4(v_color.rgb, a);
}
)";

// Serves both interface programs. For shapes a_local is the pixel offset from the centre, with
// a_half as the half size; for text the same attribute holds the texture coordinates in the font
// atlas.
const char* kHudVs = R"(
in vec2 a_pos;
in vec2 a_local;
in vec2 a_half;
in vec4 a_color;
in vec3 a_shape;
uniform mat4 u_viewProj;
out vec2 v_local;
out vec2 v_half;
out vec4 v_color;
out vec3 v_shape;
void main() {
    v_local = a_local;
    v_half = a_half;
    v_color = a_color;
    v_shape = a_shape;
    gl_Position = u_viewProj * vec4(a_pos, 0.0, 1.0);
}
)";

// Text: the glyphs' distance field, with a dark rim so that labels read on any ground.
const char* kTextFs = R"(
in vec2 v_local;
in vec4 v_color;
uniform sampler2D u_font;
out vec4 o_color;
const float EDGE = 0.7;
void main() {
    float d = texture(u_font, v_local).r;
    float w = max(fwidth(d), 1e-3) * 0.7;
    float fill = smoothstep(EDGE - w, EDGE + w, d);
    float rim = smoothstep(EDGE - 0.25 - w, EDGE - 0.25 + w, d);
    float a = max(fill, rim * 0.6);
    if (a * v_color.a < 0.004) discard;
    o_color = vec4(v_color.rgb * (fill / max(a, 1e-3)), a * v_color.a);
}
)";

// Shapes as signed distances in pixels (negative inside), so that every edge is smooth at one pixel.
// A software rasteriser runs every branch for every pixel, so each step is kept cheap.
const char* kShapeFs = R"(
in vec2 v_local;
in vec2 v_half;
in vec4 v_color;
in vec3 v_shape;
out vec4 o_color;
void main() {
    int kind = int(v_shape.x + 0.5);
    int method = int(v_shape.y + 0.5);
    vec2 h = max(v_half, vec2(1e-3));
    vec2 p = v_local;
    vec2 n = p / h;
    float m = min(h.x, h.y);
    float amount = v_shape.z;
    float cut = 0.0;  // > 0: outside the filled part
    if (method == 1) cut = n.x * 0.5 + 0.5 - amount;
    else if (method == 2) cut = n.y * 0.5 + 0.5 - amount;
    else if (method == 3) {
        // Clockwise from the top: the angle as a fraction of the turn, from a cheap arctangent.
        float ax = abs(n.x), ay = abs(n.y);
        float t = min(ax, ay) / max(max(ax, ay), 1e-6);
        float r = 0.125 * t - t * (t - 1.0) * (0.038945 + 0.010552 * t);
        float f = ax > ay ? 0.25 - r : r;
        f = n.y < 0.0 ? 0.5 - f : f;
        f = n.x < 0.0 ? 1.0 - f : f;
        cut = f - amount;
    }
    if (cut > 0.0) discard;
    if (kind == 6) {
        // A vignette: clear in the middle, the colour rising towards the edges and most in the corners.
        float w = m * 0.6;
        float f = clamp(length(max(abs(p) - (h - w), 0.0)) / w, 0.0, 1.0);
        float va = f * f * v_color.a;
        if (va < 0.004) discard;
        o_color = vec4(v_color.rgb, va);
        return;
    }
    float d;
    if (kind == 1) {
        d = (length(n) - 1.0) * m;
    } else if (kind == 2) {
        d = (abs(length(n) - 0.85) - 0.15) * m;
    } else if (kind == 3) {
        float tri = max(max((n.y - n.x - 1.0), (n.y + n.x - 1.0)) * 0.7071, -n.y);
        vec2 q = abs(n - vec2(0.0, -0.5)) - vec2(0.35, 0.5);
        d = min(tri, max(q.x, q.y)) * m;
    } else if (kind == 4) {
        float r = m * 0.35;
        vec2 q = abs(p) - h + r;
        d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    } else {
        vec2 q = abs(p) - h;
        d = max(q.x, q.y);
    }
    float a = clamp(0.5 - d, 0.0, 1.0) * v_color.a;
    if (a < 0.004) discard;
    o_color = vec4(v_color.rgb, a);
}
)";

// The version directive has to come before any other code in a shader, so this goes in front of
// the body. OpenGL ES also has no default float precision in fragment shaders, hence the extra
// lines.
std::string prefix(bool es) {
    return es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

}  // namespace

// Compiles both stages, ties each attribute name to the slot of its place in `attributes`, links,
// then looks up the uniforms. The name list must end with nullptr, which stops the binding loop.
// On failure it returns false and, when `error` is not null, puts the driver's log there.
bool Renderer::buildProgram(Program& p, const char* vs, const char* fs, const char* const* attributes,
                            std::string* error) {
    Gl& gl = *gl_;
    auto compile = [&](GLenum type, const char* body, GLuint* out) {
        // `src` has to stay alive until ShaderSource has copied the text, since `text` points into
        // it.
        const std::string src = prefix(gl.es) + body;
        const char* text = src.c_str();
        GLuint s = gl.CreateShader(type);
        gl.ShaderSource(s, 1, &text, nullptr);
        gl.CompileShader(s);
        GLint ok = 0;
        gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            gl.GetShaderInfoLog(s, sizeof log, nullptr, log);
            if (error) *error = std::string("a shader does not compile: ") + log;
            gl.DeleteShader(s);
            return false;
        }
        *out = s;
        return true;
    };
    GLuint v = 0, f = 0;
    if (!compile(GL_VERTEX_SHADER, vs, &v)) return false;
    if (!compile(GL_FRAGMENT_SHADER, fs, &f)) {
        gl.DeleteShader(v);
        return false;
    }
    // The id goes into `p` before linking, so a program that fails to link is still deleted by the
    // destructor.
    p.id = gl.CreateProgram();
    gl.AttachShader(p.id, v);
    gl.AttachShader(p.id, f);
    // Bindings only take effect at the next link, so they come first. The slots must agree with
    // the attrib calls in init: i_pos is the fourth name of the lit list, hence slot 3 there.
    for (GLuint i = 0; attributes[i]; ++i) gl.BindAttribLocation(p.id, i, attributes[i]);
    gl.LinkProgram(p.id);
    // Deleting an attached shader only marks it; OpenGL frees it together with the program.
    gl.DeleteShader(v);
    gl.DeleteShader(f);
    GLint ok = 0;
    gl.GetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl.GetProgramInfoLog(p.id, sizeof log, nullptr, log);
        if (error) *error = std::string("a shader program does not link: ") + log;
        return false;
    }
    // A uniform that a program does not have gets location -1, which the Uniform calls ignore.
    // That lets one Program struct describe all the programs, though the lit one has no u_font and
    // the text one no u_fogColor.
    p.viewProj = gl.GetUniformLocation(p.id, "u_viewProj");
    p.capsule = gl.GetUniformLocation(p.id, "u_capsule");
    p.lightDir = gl.GetUniformLocation(p.id, "u_lightDir");
    p.lightColor = gl.GetUniformLocation(p.id, "u_lightColor");
    p.eye = gl.GetUniformLocation(p.id, "u_eye");
    p.eyeForward = gl.GetUniformLocation(p.id, "u_eyeForward");
    p.fogColor = gl.GetUniformLocation(p.id, "u_fogColor");
    p.fogRange = gl.GetUniformLocation(p.id, "u_fogRange");
    p.font = gl.GetUniformLocation(p.id, "u_font");
    p.lift = gl.GetUniformLocation(p.id, "u_lift");
    p.flatten = gl.GetUniformLocation(p.id, "u_flatten");
    p.alpha = gl.GetUniformLocation(p.id, "u_alpha");
    p.pointPos = gl.GetUniformLocation(p.id, "u_pointPos");
    p.pointColor = gl.GetUniformLocation(p.id, "u_pointColor");
    p.pointCount = gl.GetUniformLocation(p.id, "u_pointCount");
    p.glow = gl.GetUniformLocation(p.id, "u_glow");
    return true;
}

namespace {
// The pointer is recorded in the bound vertex array and refers to the buffer bound to
// GL_ARRAY_BUFFER at this moment, so both must be bound before the call. Stride and offset are in
// bytes. A divisor of 1 advances the attribute once per instance instead of once per vertex.
void attrib(Gl& gl, GLuint index, GLint size, GLsizei stride, size_t offset, GLuint divisor = 0) {
    gl.EnableVertexAttribArray(index);
    gl.VertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    if (divisor) gl.VertexAttribDivisor(index, divisor);
}
}  // namespace

// Needs a current OpenGL context. gl_ is set before anything can fail, so that the destructor also
// cleans up after a setup that stopped halfway. The font is read only here, for its atlas.
bool Renderer::init(Gl& gl, const Font& font, std::string* error) {
    gl_ = &gl;
    static const char* const litAttrs[] = {"a_pos", "a_normal", "a_end",   "i_pos",
                                           "i_rot", "i_scale",  "i_color", nullptr};
    static const char* const unlitAttrs[] = {"a_pos", "a_color", "a_uv", "a_soft", nullptr};
    static const char* const hudAttrs[] = {"a_pos", "a_local", "a_half", "a_color", "a_shape", nullptr};
    // The first failure ends the chain and leaves its message in `error`. The shadow program takes
    // the lit vertex shader and the same attribute list, so the shapes' vertex arrays work with
    // either program.
    if (!buildProgram(lit_, kLitVs, kLitFs, litAttrs, error) ||
        !buildProgram(shadow_, kLitVs, kShadowFs, litAttrs, error) ||
        !buildProgram(unlit_, kUnlitVs, kUnlitFs, unlitAttrs, error) ||
        !buildProgram(shapes2d_, kHudVs, kShapeFs, hudAttrs, error) ||
        !buildProgram(text_, kHudVs, kTextFs, hudAttrs, error))
        return false;

    for (int s = 0; s < static_cast<int>(Shape::Count); ++s) {
        ShapeMesh& m = shapes_[s];
        // Shared corners are shaded once: the same vertex in several triangles becomes one index.
        std::vector<ShapeVertex> verts;
        std::vector<uint16_t> indices;
        for (const ShapeVertex& v : buildShape(static_cast<Shape>(s))) {
            // Comparing the bytes merges corners only when every field agrees, normal included, so
            // hard edges stay hard. A box with one normal per face would go from 36 corners to 24,
            // four for each face.
            auto same = [&](const ShapeVertex& o) { return std::memcmp(&o, &v, sizeof v) == 0; };
            auto it = std::find_if(verts.begin(), verts.end(), same);
            if (it == verts.end()) {
                verts.push_back(v);
                it = verts.end() - 1;
            }
            // Indices are 16 bits wide, so a shape may have at most 65536 distinct corners; beyond
            // that the cast would wrap around to wrong ones.
            indices.push_back(static_cast<uint16_t>(it - verts.begin()));
        }
        m.count = static_cast<GLsizei>(indices.size());
        gl.GenVertexArrays(1, &m.vao);
        gl.BindVertexArray(m.vao);
        gl.GenBuffers(1, &m.vertices);
        gl.BindBuffer(GL_ARRAY_BUFFER, m.vertices);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(ShapeVertex)),
                      verts.data(), GL_STATIC_DRAW);
        gl.GenBuffers(1, &m.indices);
        // The element buffer binding is stored in the vertex array, which must therefore be bound
        // already. drawInstances relies on this and binds only the array.
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
                      indices.data(), GL_STATIC_DRAW);
        const auto vs = static_cast<GLsizei>(sizeof(ShapeVertex));
        attrib(gl, 0, 3, vs, offsetof(ShapeVertex, px));
        attrib(gl, 1, 3, vs, offsetof(ShapeVertex, nx));
        attrib(gl, 2, 1, vs, offsetof(ShapeVertex, end));
        // This buffer gets its data in drawInstances. The attribute pointers refer to the buffer's
        // name, so they stay valid however often its contents are replaced; the world and
        // interface buffers below work the same way.
        gl.GenBuffers(1, &m.instances);
        gl.BindBuffer(GL_ARRAY_BUFFER, m.instances);
        const auto is = static_cast<GLsizei>(sizeof(MeshInstance));
        attrib(gl, 3, 3, is, offsetof(MeshInstance, pos), 1);
        attrib(gl, 4, 4, is, offsetof(MeshInstance, rot), 1);
        attrib(gl, 5, 3, is, offsetof(MeshInstance, scale), 1);
        attrib(gl, 6, 4, is, offsetof(MeshInstance, color), 1);
    }

    // The slots here follow the order of unlitAttrs, and those of the interface array below the
    // order of hudAttrs. Reordering a name list means changing these calls too.
    gl.GenVertexArrays(1, &worldVao_);
    gl.BindVertexArray(worldVao_);
    gl.GenBuffers(1, &worldBuffer_);
    gl.BindBuffer(GL_ARRAY_BUFFER, worldBuffer_);
    const auto ws = static_cast<GLsizei>(sizeof(WorldVertex));
    attrib(gl, 0, 3, ws, offsetof(WorldVertex, x));
    attrib(gl, 1, 4, ws, offsetof(WorldVertex, r));
    attrib(gl, 2, 2, ws, offsetof(WorldVertex, u));
    attrib(gl, 3, 1, ws, offsetof(WorldVertex, soft));

    gl.GenVertexArrays(1, &hudVao_);
    gl.BindVertexArray(hudVao_);
    gl.GenBuffers(1, &hudBuffer_);
    gl.BindBuffer(GL_ARRAY_BUFFER, hudBuffer_);
    const auto hs = static_cast<GLsizei>(sizeof(HudVertex));
    attrib(gl, 0, 2, hs, offsetof(HudVertex, x));
    attrib(gl, 1, 2, hs, offsetof(HudVertex, lx));
    attrib(gl, 2, 2, hs, offsetof(HudVertex, hx));
    attrib(gl, 3, 4, hs, offsetof(HudVertex, r));
    attrib(gl, 4, 3, hs, offsetof(HudVertex, kind));
    gl.BindVertexArray(0);

    gl.GenTextures(1, &fontTexture_);
    gl.BindTexture(GL_TEXTURE_2D, fontTexture_);
    // The atlas has one byte per pixel and no padding between rows. The default alignment of 4
    // would skew the image if the row length were not a multiple of 4.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                  font.atlas().empty() ? nullptr : font.atlas().data());
    // The default minifying filter reads mipmaps, and none are made here: without this the texture
    // would be incomplete and not sample as the font.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // OpenGL keeps an error until it is read, so this one check covers the calls above, and would
    // also report an error left over from before init.
    if (GLenum e = gl.GetError(); e != GL_NO_ERROR) {
        if (error) *error = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    return true;
}

// The context must still be current. A null gl_ means init never ran and there is nothing to free;
// names that are still zero after a partial setup are ignored by the delete calls.
Renderer::~Renderer() {
    if (!gl_) return;
    Gl& gl = *gl_;
    for (auto& m : shapes_) {
        gl.DeleteBuffers(1, &m.vertices);
        gl.DeleteBuffers(1, &m.instances);
        gl.DeleteBuffers(1, &m.indices);
        gl.DeleteVertexArrays(1, &m.vao);
    }
    gl.DeleteBuffers(1, &worldBuffer_);
    gl.DeleteVertexArrays(1, &worldVao_);
    gl.DeleteBuffers(1, &hudBuffer_);
    gl.DeleteVertexArrays(1, &hudVao_);
    gl.DeleteTextures(1, &fontTexture_);
    for (Program* p : {&lit_, &shadow_, &unlit_, &shapes2d_, &text_})
        if (p->id) gl.DeleteProgram(p->id);
}

// The passes in drawing order. Each one leaves the state the next one starts from: depth tested
// from the shapes to the effects, blending and a read-only depth buffer from the soft shadows on.
void Renderer::draw(const DrawList& list, int width, int height) {
    // The counters start again with each frame, and the draw helpers and the interface pass add to
    // them.
    drawCalls_ = 0;
    triangles_ = 0;
    clearPass(list, width, height);
    shapesPass(list);
    softShadowsPass(list);
    castShadowsPass(list);
    transparentPass(list);
    effectsPass(list);
    glowPass(list);
    interfacePass(list, width, height);
    gl_->BindVertexArray(0);
    gl_->DepthMask(GL_TRUE);
}

void Renderer::clearPass(const DrawList& list, int width, int height) {
    Gl& gl = *gl_;
    gl.Viewport(0, 0, width, height);
    // The background has the colour shapesPass uses for the fog, so that a shape at fogEnd or
    // beyond melts into it.
    const Color& fog = list.horizon;
    gl.ClearColor(fog.r, fog.g, fog.b, 1);
    // Clearing depth obeys the depth mask, so writing must be on or the last frame's depths would
    // stay.
    gl.DepthMask(GL_TRUE);
    // Zero is the value castShadowsPass takes to mean "not darkened yet".
    gl.ClearStencil(0);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// The opaque shapes, lit, with fog; the lit program keeps these settings for the see-through ones.
void Renderer::shapesPass(const DrawList& list) {
    Gl& gl = *gl_;
    const CameraView& cam = list.camera;
    const Color& lc = list.sunlight;
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
    // Front faces run clockwise on the screen, the opposite of OpenGL's default.
    gl.FrontFace(GL_CW);
    gl.Disable(GL_BLEND);
    gl.UseProgram(lit_.id);
    gl.UniformMatrix4fv(lit_.viewProj, 1, GL_FALSE, list.viewProjection.m);
    gl.Uniform3f(lit_.lightDir, list.lightDirection.x, list.lightDirection.y, list.lightDirection.z);
    gl.Uniform3f(lit_.lightColor, lc.r, lc.g, lc.b);
    gl.Uniform3f(lit_.eye, cam.eye.x, cam.eye.y, cam.eye.z);
    const Vec3 fwd = cam.rotation.forward();
    gl.Uniform3f(lit_.eyeForward, fwd.x, fwd.y, fwd.z);
    const Color& fog = list.horizon;
    gl.Uniform3f(lit_.fogColor, fog.r, fog.g, fog.b);
    gl.Uniform2f(lit_.fogRange, list.fogStart, list.fogEnd);
    // Lights past the limit are dropped in list order, so the ones that matter most need to come
    // first.
    const auto lights = std::min<size_t>(list.lights.size(), DrawList::kMaxLights);
    if (lights > 0) {
        float pos[DrawList::kMaxLights * 4], color[DrawList::kMaxLights * 4];
        for (size_t i = 0; i < lights; ++i) {
            std::memcpy(pos + i * 4, list.lights[i].pos, sizeof(float) * 3);
            // pos[3] holds the range, and the shader wants 1 / range^2 to compare with a squared
            // distance. A range of 4 gives 0.0625; at distance 2 the falloff is 1 - 4 * 0.0625 =
            // 0.75, squared to 0.5625, and it reaches zero at the range itself. The lower bound
            // avoids a division by zero.
            const float range = std::max(list.lights[i].pos[3], 1e-3f);
            pos[i * 4 + 3] = 1 / (range * range);
            std::memcpy(color + i * 4, list.lights[i].color, sizeof(float) * 4);
        }
        gl.Uniform4fv(lit_.pointPos, static_cast<GLsizei>(lights), pos);
        gl.Uniform4fv(lit_.pointColor, static_cast<GLsizei>(lights), color);
    }
    // Sent even when it is 0: the shader then ignores the arrays, which still hold the values of
    // an earlier frame.
    gl.Uniform1i(lit_.pointCount, static_cast<GLint>(lights));
    gl.Uniform1f(lit_.glow, list.lampsLit);
    drawShapes(list.opaque, lit_);
    // A scale with one or three negative axes reverses the winding of the triangles. With the
    // usual setting, culling would remove their outer faces and show the inner ones. The setting
    // goes back afterwards because transparentPass culls with it too.
    gl.FrontFace(GL_CCW);
    drawShapes(list.mirrored, lit_);
    gl.FrontFace(GL_CW);
}

// From here on everything is blended over the shapes and does not hide the rest: soft shadows,
// see-through shapes, effects.
void Renderer::softShadowsPass(const DrawList& list) {
    // This state is set even when there are no soft shadows, because the passes that follow depend
    // on it.
    Gl& gl = *gl_;
    gl.Enable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: a source alpha of 0.3 over
    // 1 gives 0.3 + 0.7 = 1, where the colour factors would give 0.09 + 0.7 = 0.79.
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.DepthMask(GL_FALSE);
    // Culling stays off for the flat quads and the flattened casters; transparentPass turns it on
    // just for its own draws.
    gl.Disable(GL_CULL_FACE);
    drawWorld(list, list.shadows, 0.35f);
}

// Shadows of what stands still: each pixel darkened once, however many shapes fall on it.
void Renderer::castShadowsPass(const DrawList& list) {
    Gl& gl = *gl_;
    const Color& lc = list.sunlight;
    // The sunlight's brightness, with green weighing most. Light of (1, 0.9, 0.8) gives 0.3 +
    // 0.531 + 0.088 = 0.919, and so a shadow alpha of about 0.28 below. The clamp holds that alpha
    // at 0.3 or less however strong the light is.
    const float sun = std::clamp(0.3f * lc.r + 0.59f * lc.g + 0.11f * lc.b, 0.0f, 1.0f);
    // At night the sun's shadows would not show: the pass is saved.
    if (!(list.lightDirection.y < -0.05f && sun > 0.2f)) return;
    const CameraView& cam = list.camera;
    gl.UseProgram(shadow_.id);
    gl.UniformMatrix4fv(shadow_.viewProj, 1, GL_FALSE, list.viewProjection.m);
    gl.Uniform3f(shadow_.lightDir, list.lightDirection.x, list.lightDirection.y, list.lightDirection.z);
    gl.Uniform3f(shadow_.eye, cam.eye.x, cam.eye.y, cam.eye.z);
    // The lit program never sets this uniform, so it keeps its initial 0 there and the shapes
    // stand upright. Here a point 2 m up under a light with y = -0.8 slides 2 / 0.8 = 2.5 times
    // the light direction; at y = -0.2 the shader's limit of 0.4 makes it 5 times instead of 10.
    gl.Uniform1f(shadow_.flatten, 1);
    gl.Uniform1f(shadow_.alpha, 0.3f * sun);
    gl.Enable(GL_STENCIL_TEST);
    // A pixel is drawn while its stencil is 0, and drawing raises it to 1, so later casters fail
    // there. A pixel that fails the depth test keeps its 0 and can still be darkened by another
    // caster. This needs a framebuffer with stencil bits: without them the test passes everywhere
    // and overlaps add up.
    gl.StencilFunc(GL_EQUAL, 0, 0xFF);
    gl.StencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    drawShapes(list.casters, shadow_);
    gl.Disable(GL_STENCIL_TEST);
}

// Back to front, one instanced draw per run of the same shape in that order.
void Renderer::transparentPass(const DrawList& list) {
    Gl& gl = *gl_;
    if (list.transparent.empty()) return;
    gl.Enable(GL_CULL_FACE);
    // Uniform values belong to the program, so the camera, light and fog from shapesPass are still
    // in place.
    gl.UseProgram(lit_.id);
    // A member, so that its memory is reused from run to run and frame to frame.
    std::vector<MeshInstance>& run = transparentRun_;
    // The list must arrive sorted, as nothing is sorted here. Only neighbours are joined, since
    // gathering all instances of a shape would break the order: box, box, capsule, box takes three
    // draws.
    for (size_t start = 0; start < list.transparent.size();) {
        const Shape shape = list.transparent[start].shape;
        run.clear();
        size_t end = start;
        for (; end < list.transparent.size() && list.transparent[end].shape == shape; ++end)
            run.push_back(list.transparent[end].instance);
        drawInstances(shape, run, lit_);
        start = end;
    }
    gl.Disable(GL_CULL_FACE);
}

void Renderer::effectsPass(const DrawList& list) {
    drawWorld(list, list.effects, 0.25f);  // a path along the ground shows over kerbs too
}

// Bright particles (fire, flashes) add to the light beneath them.
void Renderer::glowPass(const DrawList& list) {
    Gl& gl = *gl_;
    // The colour times its alpha is added to what is there: 0.5 at alpha 0.4 over 0.3 gives 0.5.
    // Addition gives the same sum in any order, so these particles need no sorting. The target's
    // alpha is left alone.
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    drawWorld(list, list.glow, 0.25f);
    // The interface is drawn with ordinary blending, which it takes over from here.
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// The user interface over everything, in pixels.
void Renderer::interfacePass(const DrawList& list, int width, int height) {
    Gl& gl = *gl_;
    // Comes before the early return, so depth testing ends up off with or without an interface;
    // shapesPass turns it on again.
    gl.Disable(GL_DEPTH_TEST);
    if (list.hud.empty()) return;
    const Mat4 px = Mat4::pixels(static_cast<float>(width), static_cast<float>(height));
    // A uniform call acts on the program in use. Setting both projections up front leaves the loop
    // below with only the program to switch.
    for (Program* p : {&shapes2d_, &text_}) {
        gl.UseProgram(p->id);
        gl.UniformMatrix4fv(p->viewProj, 1, GL_FALSE, px.m);
    }
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, fontTexture_);
    gl.UseProgram(text_.id);
    // The sampler names texture unit 0, the unit the atlas was bound to just above.
    gl.Uniform1i(text_.font, 0);
    gl.BindVertexArray(hudVao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, hudBuffer_);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.hud.size() * sizeof(HudVertex)),
                  list.hud.data(), GL_STREAM_DRAW);
    // In drawing order, one draw per run of shapes or of text.
    const auto textKind = static_cast<float>(HudKind::Text);
    // Joining only neighbours keeps later items on top of earlier ones. The step of 6 is one quad
    // of two triangles, so the list's length must be a multiple of 6 and a quad's vertices must
    // share their kind. Two shapes, a glyph and a shape make draws of 12, 6 and 6 vertices,
    // starting at 0, 12 and 18.
    for (size_t start = 0; start < list.hud.size();) {
        const bool text = list.hud[start].kind == textKind;
        size_t end = start;
        while (end < list.hud.size() && (list.hud[end].kind == textKind) == text) end += 6;
        gl.UseProgram(text ? text_.id : shapes2d_.id);
        gl.DrawArrays(GL_TRIANGLES, static_cast<GLint>(start), static_cast<GLsizei>(end - start));
        ++drawCalls_;
        triangles_ += static_cast<long>((end - start) / 3);
        start = end;
    }
}

// The sets are indexed by the Shape value, like shapes_. The caller must already have `program` in
// use and its other uniforms set.
void Renderer::drawShapes(const ShapeSets& sets, const Program& program) {
    for (int s = 0; s < static_cast<int>(Shape::Count); ++s)
        if (!sets[s].empty()) drawInstances(static_cast<Shape>(s), sets[s], program);
}

void Renderer::drawInstances(Shape shape, const std::vector<MeshInstance>& inst, const Program& program) {
    Gl& gl = *gl_;
    const ShapeMesh& m = shapes_[static_cast<int>(shape)];
    // Set on each draw, since the program keeps the value of the shape before. It makes the vertex
    // shader stretch a capsule's straight part and leave its ends round.
    gl.Uniform1f(program.capsule, shape == Shape::Capsule ? 1.0f : 0.0f);
    gl.BindVertexArray(m.vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, m.instances);
    // One frame can refill the same shape's buffer several times, for opaque, mirrored, caster and
    // see-through instances. BufferData gives it a new store each time, so draws already issued
    // keep their own data.
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(inst.size() * sizeof(MeshInstance)), inst.data(),
                  GL_STREAM_DRAW);
    // The null pointer is an offset of 0 into the element buffer that the vertex array holds.
    gl.DrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_SHORT, nullptr,
                             static_cast<GLsizei>(inst.size()));
    ++drawCalls_;
    // Counts every instance: 12 triangles drawn 50 times add 600.
    triangles_ += static_cast<long>(m.count / 3) * static_cast<long>(inst.size());
}

// Draws plain triangles with whatever blending and depth state the calling pass has set, which is
// how soft shadows, effects and glow share it. `lift` is a distance in world units. An empty list
// returns before any state is touched.
void Renderer::drawWorld(const DrawList& list, const std::vector<WorldVertex>& vertices, float lift) {
    if (vertices.empty()) return;
    Gl& gl = *gl_;
    const CameraView& cam = list.camera;
    gl.UseProgram(unlit_.id);
    gl.UniformMatrix4fv(unlit_.viewProj, 1, GL_FALSE, list.viewProjection.m);
    gl.Uniform3f(unlit_.eye, cam.eye.x, cam.eye.y, cam.eye.z);
    gl.Uniform1f(unlit_.lift, lift);
    gl.BindVertexArray(worldVao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, worldBuffer_);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(WorldVertex)),
                  vertices.data(), GL_STREAM_DRAW);
    gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++drawCalls_;
    triangles_ += static_cast<long>(vertices.size() / 3);
}

}  // namespace holdout::frontend

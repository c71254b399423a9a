#pragma once
// Draws a DrawList with OpenGL: the shapes lit by the hour's sunlight and a handful of point lights,
// with fog, instanced one draw per shape; the see-through shapes back to front, one draw per run of a
// shape; then the soft shadows, the effects and the user interface, each one draw.

#include <string>

#include "frontend/Gl.h"
#include "frontend/SceneDraw.h"

namespace holdout::frontend {

class Font;

class Renderer {
public:
    // Compiles the shaders and uploads the meshes and the font; on failure says why.
    bool init(Gl& gl, const Font& font, std::string* error);
    ~Renderer();
    // Draws into the current framebuffer of this size in pixels.
    void draw(const DrawList& list, int width, int height);
    // Draw calls issued by the last draw().
    int drawCalls() const { return drawCalls_; }
    // Triangles drawn by the last draw(), instances included.
    long triangles() const { return triangles_; }

private:
    struct Program {
        GLuint id = 0;
        GLint viewProj = -1, capsule = -1, lightDir = -1, lightColor = -1, eye = -1, eyeForward = -1;
        GLint fogColor = -1, fogRange = -1, font = -1, lift = -1, flatten = -1, alpha = -1;
        GLint pointPos = -1, pointColor = -1, pointCount = -1, glow = -1;
    };
    bool buildProgram(Program& p, const char* vs, const char* fs, const char* const* attributes,
                      std::string* error);

    // The passes of draw(), in their order.
    void clearPass(const DrawList& list, int width, int height);
    void shapesPass(const DrawList& list);
    void softShadowsPass(const DrawList& list);
    void castShadowsPass(const DrawList& list);
    void transparentPass(const DrawList& list);
    void effectsPass(const DrawList& list);
    void glowPass(const DrawList& list);
    void interfacePass(const DrawList& list, int width, int height);
    // One instanced draw per shape that has instances; one draw of unlit triangles, lifted towards
    // the eye by `lift` metres.
    using ShapeSets = std::vector<MeshInstance>[static_cast<int>(Shape::Count)];
    void drawShapes(const ShapeSets& sets, const Program& program);
    void drawInstances(Shape shape, const std::vector<MeshInstance>& instances, const Program& program);
    void drawWorld(const DrawList& list, const std::vector<WorldVertex>& vertices, float lift);

    Gl* gl_ = nullptr;
    Program lit_, shadow_, unlit_, shapes2d_, text_;
    struct ShapeMesh {
        GLuint vao = 0, vertices = 0, indices = 0, instances = 0;
        GLsizei count = 0;
    };
    ShapeMesh shapes_[static_cast<int>(Shape::Count)];
    GLuint worldVao_ = 0, worldBuffer_ = 0;
    GLuint hudVao_ = 0, hudBuffer_ = 0;
    GLuint fontTexture_ = 0;
    int drawCalls_ = 0;
    long triangles_ = 0;
    std::vector<MeshInstance> transparentRun_;
};

}  // namespace holdout::frontend

#pragma once
#include <cstdint>
#include <vector>

#include "platform/scene/Geometry.h"
#include "platform/scene/Texture.h"

namespace platform {

// One vertex as the renderer takes it: window pixels, a byte colour, normalised texture coordinates.
struct Vertex {
    Vec2 position;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    Vec2 uv;
};

// Consecutive quads of one texture, drawn with one call.
struct Batch {
    const Texture* texture = nullptr;
    int firstVertex = 0;
    int vertexCount = 0;
    int firstIndex = 0;
    int indexCount = 0;  // indices count from firstVertex
};

// The frame's geometry, built by walking the stages; kept between frames so its storage is reused.
class RenderList {
public:
    void reset(const Matrix& view);
    // Stage points to window pixels.
    const Matrix& view() const { return _view; }

    // Corners in the order top left, top right, bottom right, bottom left, already in pixels.
    void addQuad(const Texture* texture, const Vec2 (&px)[4], const Vec2 (&uv)[4], const Color& color);
    void addQuad(const Texture* texture, const Vec2 (&px)[4], const Vec2 (&uv)[4], const Color (&colors)[4]);

    // A rectangle of a node's local space (lower left x, y; y up) showing the part of an element's stored
    // picture between texels (fx0, fy0) and (fx1, fy1) from its top left; m maps local points to pixels.
    void addElementQuad(const Matrix& m, const AtlasElement& e, const Rect& local, float fx0, float fy0,
                        float fx1, float fy1, const Color& color);

    const std::vector<Vertex>& vertices() const { return _vertices; }
    const std::vector<int>& indices() const { return _indices; }
    const std::vector<Batch>& batches() const { return _batches; }
    int quadCount() const { return _quads; }

private:
    Batch& batchFor(const Texture* texture);

    Matrix _view;
    std::vector<Vertex> _vertices;
    std::vector<int> _indices;
    std::vector<Batch> _batches;
    int _quads = 0;
};

}  // namespace platform

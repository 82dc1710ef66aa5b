#pragma once
#include <cstdint>
#include <optional>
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
// Given the window's size it holds only what can be seen there: a quad wholly outside the window is left
// out, and so is everything drawn before a quad of an opaque picture that covers the whole window. Each
// quad is also cut to a box of window pixels (its clip): rows and columns of it that show only wholly
// see-through texels, and rows and columns that quads drawn after it paint over with opaque texels at full
// alpha, are left out of its box, and a quad left with nothing is dropped. A wide quad is so cut column by
// column of the window; a box with an opaque one over its middle is cut round it; a round picture turned
// and drawn large is cut into bands of rows, each as wide as its texels reach there. A quad is drawn once
// for each box left of it, and only where that leaves out enough pixels to pay for the box. A quad whose
// alpha is nothing is left out. None of it changes a pixel.
class RenderList {
public:
    // Without a window size (0 x 0) every quad is kept, for measuring what nodes draw.
    void reset(const Matrix& view, int pixelWidth = 0, int pixelHeight = 0);
    // Stage points to window pixels.
    const Matrix& view() const { return _view; }
    int pixelWidth() const { return _pixelW; }
    int pixelHeight() const { return _pixelH; }

    // Set by a node around drawing its own picture when that picture has no see-through texel.
    void setOpaqueSource(bool opaque) { _opaqueSource = opaque; }

    // Corners in the order top left, top right, bottom right, bottom left, already in pixels.
    void addQuad(const Texture* texture, const Vec2 (&px)[4], const Vec2 (&uv)[4], const Color& color);
    void addQuad(const Texture* texture, const Vec2 (&px)[4], const Vec2 (&uv)[4], const Color (&colors)[4]);

    // True when the rectangle of a node's local space, mapped to pixels by m, lies wholly beyond an edge of
    // the window (a little past it, so that so does every quad inside it, however it rounds): a node then
    // leaves out its `quads` quads inside it at once, counted as off the window.
    bool skipsOffWindow(const Matrix& m, const Rect& local, int quads);

    // A rectangle of a node's local space (lower left x, y; y up) showing the part of an element's stored
    // picture between texels (fx0, fy0) and (fx1, fy1) from its top left; m maps local points to pixels.
    void addElementQuad(const Matrix& m, const AtlasElement& e, const Rect& local, float fx0, float fy0,
                        float fx1, float fy1, const Color& color);

    // The whole of an element's stored picture over corners already in pixels (top left, top right, bottom
    // right, bottom left of the picture).
    void addElementQuad(const AtlasElement& e, const Vec2 (&px)[4], const Color& color);

    // Cuts each quad to what the quads after it leave to be seen, and drops those left with nothing. Called
    // once, after the last quad.
    void finish();

    const std::vector<Vertex>& vertices() const { return _vertices; }
    const std::vector<int>& indices() const { return _indices; }
    const std::vector<Batch>& batches() const { return _batches; }
    int quadCount() const { return _quads; }
    // One a quad, in the order of the vertices: the window pixels its drawing is cut to (the whole window
    // when it is not cut; the copies of a quad drawn in several boxes have one each, apart from one
    // another). Empty without a window size.
    const std::vector<PixelBox>& clips() const { return _clips; }
    // One a quad, beside clips(): 1 for the first box of a quad as it was added, 0 for the copies of it
    // drawn in its further boxes. Empty without a window size.
    const std::vector<uint8_t>& firstBoxes() const { return _firstBoxes; }
    // Quads left out since reset: wholly outside the window, and under an opaque cover.
    int quadsOffWindow() const { return _offWindow; }
    int quadsCovered() const { return _covered; }

private:
    // What finish() needs of each quad besides its corners: the picture and the texels of it shown (when
    // drawn from a picture, which must outlive finish()), and whether its node said it is opaque.
    struct Source {
        const AtlasElement* element = nullptr;
        float fx0 = 0, fy0 = 0, fx1 = 0, fy1 = 0;
        bool opaque = false;
    };

    Batch& batchFor(const Texture* texture);
    // A quad that is not upright, its corners a parallelogram, cut to the box its picture's texels that
    // are not wholly see-through map to; false when nothing of it can show.
    // A round picture drawn large also gets bands of rows, each cut to the columns it may change
    // (`pieces`).
    bool cutTurned(const Vec2 (&px)[4], const Source& s, PixelBox& shows,
                   std::vector<PixelBox>& pieces) const;
    PixelBox hullBand(const std::vector<Vec2>& hull, const PixelBox& box, int k, int n) const;
    void append(const Texture* texture, const Vec2 (&px)[4], const Vec2 (&uv)[4], const Color (&colors)[4],
                const Source& source);
    // The pixels of the quad's bounding box, those it may change and those it surely paints with full
    // alpha; false when nothing of it can show.
    // A wide quad also gets the boxes of window columns it may change (`pieces`, none when it is not cut
    // so) and those it surely paints with full alpha (`pieceHides`).
    bool measure(size_t quad, PixelBox& bounds, PixelBox& shows, PixelBox& hides,
                 std::vector<PixelBox>& pieces, std::vector<PixelBox>& pieceHides) const;

    Matrix _view;
    int _pixelW = 0, _pixelH = 0;
    bool _opaqueSource = false;
    int _offWindow = 0, _covered = 0;
    std::vector<Vertex> _vertices;
    std::vector<int> _indices;
    std::vector<Batch> _batches;
    int _quads = 0;
    std::vector<Source> _sources;
    std::vector<PixelBox> _clips, _cover, _pieces, _slices, _sliceHides, _split;
    std::vector<int> _firstPiece, _pieceCount;  // a quad's boxes in _pieces
    std::vector<uint8_t> _cut, _firstBoxes;
    mutable std::vector<Vec2> _turnedHull;
    mutable std::vector<PixelBox> _turnedBands;
};

class Node;

// What the node and everything in it draws, in stage points, the node itself counted even when hidden;
// none when nothing is drawn.
std::optional<Rect> drawnBounds(Node& node);

}  // namespace platform

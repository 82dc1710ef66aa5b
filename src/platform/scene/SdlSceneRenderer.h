#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/Image.h"
#include "platform/scene/SoftwareRasterizer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class RenderList;
class Texture;
struct Vertex;

// Draws render lists on one SDL renderer (a window's, or a software one on a surface), keeping the
// textures it uploaded to it. Nearest filtering, alpha blending, one SDL_RenderGeometry call per batch.
// On a software renderer the list is rasterised on the CPU and copied over in one piece (see
// SoftwareRasterizer.h for why).
//
// Each list is compared quad by quad with the one drawn last. An equal list is not drawn again: the
// renderer's target still shows it, as long as nothing else drew there and the window kept its picture.
// When only small parts change (a crowd walking in front of a still station), the picture is kept in a
// canvas of the window's size: only the boxes that hold every changed quad, before and after, are cleared
// and drawn again there, cut to each box, and the canvas is copied to the window. That is done only when it
// covers fewer pixels than drawing the whole list; either way the pixels are the same.
class SdlSceneRenderer {
public:
    // cpuOnSoftware false sends even a software renderer through SDL_RenderGeometry (to test that path).
    explicit SdlSceneRenderer(SDL_Renderer* renderer, bool cpuOnSoftware = true);
    ~SdlSceneRenderer();  // destroys the uploaded textures: call while the renderer still lives
    SdlSceneRenderer(const SdlSceneRenderer&) = delete;
    SdlSceneRenderer& operator=(const SdlSceneRenderer&) = delete;

    SDL_Renderer* renderer() const { return _renderer; }
    // False when nothing was drawn: the list shows what the last one drawn showed and no redraw was asked
    // for (a window that lost its picture, a frame to be read back).
    bool draw(const RenderList& list, bool redraw = false);
    // Of the last picture drawn: its texture batches; the boxes drawn again on the canvas (0 when the whole
    // list was drawn); and, on the CPU path only, the pixels covered, a copy of the canvas counting a
    // window's worth.
    int batchesDrawn() const { return _batchesDrawn; }
    int boxesDrawn() const { return _boxesDrawn; }
    uint64_t pixelsCovered() const { return _covered; }
    // Leaves the textures to the renderer's own clean-up (when it is already gone or about to go).
    void abandon() {
        _textures.clear();
        _frameTexture = nullptr;
        _canvasTexture = nullptr;
    }

private:
    enum class Way { Nothing, Copy, Whole, WholeOnCanvas, Boxes };
    SDL_Texture* textureFor(const Texture& t);
    // The way to draw the list, given what the target shows now; remembers the list. `boxes` gets the
    // boxes to draw again on the canvas.
    Way choose(const RenderList& list, int w, int h, bool redraw, std::vector<PixelBox>& boxes);
    void drawOnGpu(const RenderList& list, int w, int h, Way way, const std::vector<PixelBox>& boxes);
    void drawInSoftware(const RenderList& list, int w, int h, Way way, const std::vector<PixelBox>& boxes);
    void drawGeometry(const RenderList& list, const PixelBox* box);

    SDL_Renderer* _renderer;
    bool _software = false;
    int _batchesDrawn = 0;
    int _boxesDrawn = 0;
    uint64_t _covered = 0;
    // The list last drawn: four vertices and a texture a quad.
    bool _shown = false;
    int _shownW = 0, _shownH = 0;
    std::vector<Vertex> _shownVertices;
    std::vector<uint64_t> _shownTextures, _textureOfQuad;
    std::vector<PixelBox> _shownClips, _clipOfQuad;
    // Where each quad as it was added begins among the quads drawn, and the end.
    std::vector<int> _shownStarts, _startOfQuad;
    // True while the canvas holds the picture of the list last drawn.
    bool _canvasHolds = false;
    SDL_Texture* _canvasTexture = nullptr;
    int _canvasW = 0, _canvasH = 0;
    std::vector<int> _boxIndices;
    // The CPU path's picture (its canvas too) and the texture it is copied over with.
    Image _frame;
    SDL_Texture* _frameTexture = nullptr;
    int _frameW = 0, _frameH = 0;
    std::unordered_map<uint64_t, SDL_Texture*> _textures;
};

}  // namespace platform

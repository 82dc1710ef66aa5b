#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/Image.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class RenderList;
class Texture;

// Draws render lists on one SDL renderer (a window's, or a software one on a surface), keeping the
// textures it uploaded to it. Nearest filtering, alpha blending, one SDL_RenderGeometry call per batch.
// On a software renderer the list is rasterised on the CPU and copied over in one piece (see
// SoftwareRasterizer.h for why). A list equal to the one drawn last is not drawn again: the renderer's
// target still shows it, as long as nothing else drew there and the window kept its picture.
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
    // Texture batches of the last list drawn.
    int batchesDrawn() const { return _batchesDrawn; }
    // Leaves the textures to the renderer's own clean-up (when it is already gone or about to go).
    void abandon() {
        _textures.clear();
        _frameTexture = nullptr;
    }

private:
    SDL_Texture* textureFor(const Texture& t);
    void drawInSoftware(const RenderList& list, int w, int h, bool changed);
    // Compares the list with the one drawn last and keeps it when it differs.
    bool sameAsLast(const RenderList& list, int w, int h);

    SDL_Renderer* _renderer;
    bool _software = false;
    int _batchesDrawn = 0;
    Image _frame;
    // What the renderer's target shows.
    struct Run {
        uint64_t texture;
        int vertexCount, indexCount;
        bool operator==(const Run&) const = default;
    };
    bool _drawnOnce = false;
    int _lastW = 0, _lastH = 0;
    std::vector<Run> _lastRuns;
    std::vector<unsigned char> _lastVertices;
    std::vector<int> _lastIndices;
    SDL_Texture* _frameTexture = nullptr;
    int _frameW = 0, _frameH = 0;
    std::unordered_map<uint64_t, SDL_Texture*> _textures;
};

}  // namespace platform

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
// SoftwareRasterizer.h for why).
class SdlSceneRenderer {
public:
    // cpuOnSoftware false sends even a software renderer through SDL_RenderGeometry (to test that path).
    explicit SdlSceneRenderer(SDL_Renderer* renderer, bool cpuOnSoftware = true);
    ~SdlSceneRenderer();  // destroys the uploaded textures: call while the renderer still lives
    SdlSceneRenderer(const SdlSceneRenderer&) = delete;
    SdlSceneRenderer& operator=(const SdlSceneRenderer&) = delete;

    SDL_Renderer* renderer() const { return _renderer; }
    // Returns the number of batches drawn.
    int draw(const RenderList& list, bool clear = true);
    // Leaves the textures to the renderer's own clean-up (when it is already gone or about to go).
    void abandon() {
        _textures.clear();
        _frameTexture = nullptr;
    }

private:
    SDL_Texture* textureFor(const Texture& t);
    int drawInSoftware(const RenderList& list);

    SDL_Renderer* _renderer;
    bool _software = false;
    Image _frame;
    // What the kept frame shows, so an unchanged scene is not drawn again.
    std::vector<unsigned char> _lastList;
    std::vector<unsigned char> _thisList;
    SDL_Texture* _frameTexture = nullptr;
    int _frameW = 0, _frameH = 0;
    std::unordered_map<uint64_t, SDL_Texture*> _textures;
};

}  // namespace platform

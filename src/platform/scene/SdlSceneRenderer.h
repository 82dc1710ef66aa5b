#pragma once
#include <cstdint>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class RenderList;
class Texture;

// Draws render lists on one SDL renderer (a window's, or a software one on a surface), keeping the
// textures it uploaded to it. Nearest filtering, alpha blending, one SDL_RenderGeometry call per batch.
class SdlSceneRenderer {
public:
    explicit SdlSceneRenderer(SDL_Renderer* renderer) : _renderer(renderer) {}
    ~SdlSceneRenderer();  // destroys the uploaded textures: call while the renderer still lives
    SdlSceneRenderer(const SdlSceneRenderer&) = delete;
    SdlSceneRenderer& operator=(const SdlSceneRenderer&) = delete;

    SDL_Renderer* renderer() const { return _renderer; }
    // Returns the number of batches drawn.
    int draw(const RenderList& list, bool clear = true);
    // Leaves the textures to the renderer's own clean-up (when it is already gone or about to go).
    void abandon() { _textures.clear(); }

private:
    SDL_Texture* textureFor(const Texture& t);

    SDL_Renderer* _renderer;
    std::unordered_map<uint64_t, SDL_Texture*> _textures;
};

}  // namespace platform

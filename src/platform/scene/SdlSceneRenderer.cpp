/*
 * Puts a render list on an SDL renderer by one of two routes. On the ordinary route each batch
 * becomes one geometry call, with textures uploaded on first use and kept by id. On a software
 * renderer the whole list is rasterised into a kept image, uploaded to one streaming texture and
 * copied over the output. That image is redrawn only when the bytes describing the list differ
 * from those of the last drawn frame.
 */
#include "platform/scene/SdlSceneRenderer.h"

#include <SDL.h>

#include <cstddef>
#include <cstring>

#include "platform/scene/RenderList.h"
#include "platform/scene/SoftwareRasterizer.h"

namespace platform {

// Vertices are handed to SDL by reinterpret_cast, so size and member offsets have to agree
// exactly; a mismatch stops the build here.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "vertex layout must match SDL's");
static_assert(offsetof(Vertex, r) == offsetof(SDL_Vertex, color), "vertex layout must match SDL's");
static_assert(offsetof(Vertex, uv) == offsetof(SDL_Vertex, tex_coord), "vertex layout must match SDL's");

SdlSceneRenderer::SdlSceneRenderer(SDL_Renderer* renderer, bool cpuOnSoftware) : _renderer(renderer) {
    SDL_RendererInfo info;
    if (cpuOnSoftware && renderer && SDL_GetRendererInfo(renderer, &info) == 0)
        _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlSceneRenderer::~SdlSceneRenderer() {
    for (auto& [id, tex] : _textures)
        if (tex) SDL_DestroyTexture(tex);
    if (_frameTexture) SDL_DestroyTexture(_frameTexture);
}

int SdlSceneRenderer::drawInSoftware(const RenderList& list) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0 || w <= 0 || h <= 0) return 0;
    if (!_frameTexture || w != _frameW || h != _frameH) {
        if (_frameTexture) SDL_DestroyTexture(_frameTexture);
        _frameTexture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!_frameTexture) return 0;
        SDL_SetTextureBlendMode(_frameTexture, SDL_BLENDMODE_NONE);
        _frameW = w;
        _frameH = h;
        // The new texture has no contents yet, so forgetting the last list forces a drawing even
        // if the scene is unchanged.
        _lastList.clear();
    }
    // A still screen (most frames of a test) costs one comparison instead of a drawing.
    _thisList.clear();
    auto put = [&](const void* p, size_t n) {
        if (n == 0) return;
        const size_t at = _thisList.size();
        _thisList.resize(at + n);
        std::memcpy(_thisList.data() + at, p, n);
    };
    // The key starts with the output size, then each batch's texture id and counts, then the raw
    // vertices and indices. Texture pixels are represented by their id alone.
    put(&w, sizeof w);
    put(&h, sizeof h);
    for (const Batch& b : list.batches()) {
        uint64_t id = b.texture ? b.texture->id() : 0;
        put(&id, sizeof id);
        put(&b.vertexCount, sizeof b.vertexCount);
        put(&b.indexCount, sizeof b.indexCount);
    }
    put(list.vertices().data(), list.vertices().size() * sizeof(Vertex));
    put(list.indices().data(), list.indices().size() * sizeof(int));
    if (_thisList != _lastList) {
        _frame.width = w;
        _frame.height = h;
        rasterize(list, _frame);
        SDL_UpdateTexture(_frameTexture, nullptr, _frame.rgba.data(), w * 4);
        // The swap makes the current key the last one and keeps both buffers' memory for the next
        // frame.
        std::swap(_thisList, _lastList);
    }
    SDL_RenderCopy(_renderer, _frameTexture, nullptr, nullptr);
    return int(list.batches().size());
}

SDL_Texture* SdlSceneRenderer::textureFor(const Texture& t) {
    auto it = _textures.find(t.id());
    if (it != _textures.end()) return it->second;
    SDL_Texture* tex = nullptr;
    if (t.width() > 0 && t.height() > 0) {
        tex = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.width(), t.height());
        if (tex) {
            SDL_UpdateTexture(tex, nullptr, t.image().rgba.data(), t.width() * 4);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            // Pixel art stays crisp at any display scale.
            SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
        }
    }
    // A null is stored too, so an empty texture or a failed creation is not tried again on each
    // frame; draw skips such batches.
    _textures[t.id()] = tex;
    return tex;
}

int SdlSceneRenderer::draw(const RenderList& list, bool clear) {
    if (!_renderer) return 0;
    // This route ignores the clear flag, since the copied frame covers the whole output with
    // blending off.
    if (_software) return drawInSoftware(list);
    if (clear) {
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
        SDL_RenderClear(_renderer);
    }
    int drawn = 0;
    const auto& verts = list.vertices();
    const auto& idx = list.indices();
    for (const Batch& b : list.batches()) {
        if (!b.texture || b.indexCount == 0) continue;
        SDL_Texture* tex = textureFor(*b.texture);
        if (!tex) continue;
        // Indices count from the batch's own first vertex, hence the shifted vertex pointer.
        SDL_RenderGeometry(_renderer, tex, reinterpret_cast<const SDL_Vertex*>(verts.data() + b.firstVertex),
                           b.vertexCount, idx.data() + b.firstIndex, b.indexCount);
        ++drawn;
    }
    return drawn;
}

}  // namespace platform

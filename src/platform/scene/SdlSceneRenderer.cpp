#include "platform/scene/SdlSceneRenderer.h"

#include <SDL.h>

#include <cstddef>
#include <cstring>

#include "platform/scene/RenderList.h"
#include "platform/scene/SoftwareRasterizer.h"

namespace platform {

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

bool SdlSceneRenderer::sameAsLast(const RenderList& list, int w, int h) {
    const auto& verts = list.vertices();
    const auto& idx = list.indices();
    const auto* vbytes = reinterpret_cast<const unsigned char*>(verts.data());
    const size_t vsize = verts.size() * sizeof(Vertex);
    bool same = _drawnOnce && w == _lastW && h == _lastH && list.batches().size() == _lastRuns.size() &&
                vsize == _lastVertices.size() && idx == _lastIndices &&
                (vsize == 0 || std::memcmp(vbytes, _lastVertices.data(), vsize) == 0);
    for (size_t i = 0; same && i < _lastRuns.size(); ++i) {
        const Batch& b = list.batches()[i];
        same = _lastRuns[i] == Run{b.texture ? b.texture->id() : 0, b.vertexCount, b.indexCount};
    }
    if (same) return true;
    _drawnOnce = true;
    _lastW = w;
    _lastH = h;
    _lastRuns.clear();
    for (const Batch& b : list.batches()) _lastRuns.push_back({b.texture ? b.texture->id() : 0, b.vertexCount, b.indexCount});
    _lastVertices.assign(vbytes, vbytes + vsize);
    _lastIndices = idx;
    return false;
}

void SdlSceneRenderer::drawInSoftware(const RenderList& list, int w, int h, bool changed) {
    if (!_frameTexture || w != _frameW || h != _frameH) {
        if (_frameTexture) SDL_DestroyTexture(_frameTexture);
        _frameTexture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!_frameTexture) {
            _drawnOnce = false;
            return;
        }
        SDL_SetTextureBlendMode(_frameTexture, SDL_BLENDMODE_NONE);
        _frameW = w;
        _frameH = h;
        changed = true;
    }
    // The kept frame already holds an unchanged list's picture: only the copy is made again.
    if (changed) {
        _frame.width = w;
        _frame.height = h;
        rasterize(list, _frame);
        SDL_UpdateTexture(_frameTexture, nullptr, _frame.rgba.data(), w * 4);
    }
    SDL_RenderCopy(_renderer, _frameTexture, nullptr, nullptr);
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
    _textures[t.id()] = tex;
    return tex;
}

bool SdlSceneRenderer::draw(const RenderList& list, bool redraw) {
    if (!_renderer) return false;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    const bool same = sameAsLast(list, w, h);
    if (same && !redraw) return false;
    _batchesDrawn = int(list.batches().size());
    if (_software) {
        drawInSoftware(list, w, h, !same);
        return true;
    }
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    const auto& verts = list.vertices();
    const auto& idx = list.indices();
    for (const Batch& b : list.batches()) {
        if (!b.texture || b.indexCount == 0) continue;
        SDL_Texture* tex = textureFor(*b.texture);
        if (!tex) continue;
        SDL_RenderGeometry(_renderer, tex, reinterpret_cast<const SDL_Vertex*>(verts.data() + b.firstVertex),
                           b.vertexCount, idx.data() + b.firstIndex, b.indexCount);
    }
    return true;
}

}  // namespace platform

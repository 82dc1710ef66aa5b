#include "platform/scene/SdlSceneRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/scene/RenderList.h"

namespace platform {

// Vertices are handed to SDL by reinterpret_cast, so size and member offsets have to agree
// exactly; a mismatch stops the build here.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "vertex layout must match SDL's");
static_assert(offsetof(Vertex, r) == offsetof(SDL_Vertex, color), "vertex layout must match SDL's");
static_assert(offsetof(Vertex, uv) == offsetof(SDL_Vertex, tex_coord), "vertex layout must match SDL's");

namespace {

constexpr size_t kQuadBytes = 4 * sizeof(Vertex);
// More boxes mean more draw calls (one a batch a box): beyond this many they are merged.
constexpr size_t kMostBoxes = 8;
// Drawing boxes on the canvas and copying it must cover clearly fewer pixels than the whole list.
constexpr double kBoxesPay = 0.85;

// The pixels whose centres the quad's bounding box holds, cut to the window; the whole window when its
// corners are not numbers.
PixelBox quadBox(const Vertex* q, int w, int h) {
    float x0 = q[0].position.x, x1 = x0, y0 = q[0].position.y, y1 = y0;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, q[i].position.x);
        x1 = std::max(x1, q[i].position.x);
        y0 = std::min(y0, q[i].position.y);
        y1 = std::max(y1, q[i].position.y);
    }
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
        return {0, 0, w, h};
    const float fw = float(w), fh = float(h);
    return {int(std::floor(std::clamp(x0, 0.f, fw))), int(std::floor(std::clamp(y0, 0.f, fh))),
            int(std::ceil(std::clamp(x1, 0.f, fw))), int(std::ceil(std::clamp(y1, 0.f, fh)))};
}

bool overlap(const PixelBox& a, const PixelBox& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

PixelBox unite(const PixelBox& a, const PixelBox& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Roughly the pixels of the box the quad covers: its area, cut by the share of its bounding box inside.
double pixelsIn(const Vertex* q, const PixelBox& box) {
    float x0 = q[0].position.x, x1 = x0, y0 = q[0].position.y, y1 = y0;
    double twice = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = q[i].position, b = q[(i + 1) % 4].position;
        twice += double(a.x) * b.y - double(b.x) * a.y;
        x0 = std::min(x0, a.x);
        x1 = std::max(x1, a.x);
        y0 = std::min(y0, a.y);
        y1 = std::max(y1, a.y);
    }
    const double all = double(x1 - x0) * double(y1 - y0);
    if (!(all > 0) || !std::isfinite(all)) return 0;
    const double inside = std::max(0.0, double(std::min(x1, float(box.x1)) - std::max(x0, float(box.x0)))) *
                          std::max(0.0, double(std::min(y1, float(box.y1)) - std::max(y0, float(box.y0))));
    return std::fabs(twice) * 0.5 * inside / all;
}

// Overlapping boxes become one; then the pair whose union adds the fewest pixels is merged until few
// enough are left.
void mergeBoxes(std::vector<PixelBox>& boxes) {
    if (boxes.size() > 32 * kMostBoxes) {
        PixelBox all = boxes.front();
        for (const PixelBox& b : boxes) all = unite(all, b);
        boxes.assign(1, all);
        return;
    }
    // A box that grew is checked against the later ones again (overlaps left over only cost pixels).
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size();) {
            if (overlap(boxes[i], boxes[j])) {
                boxes[i] = unite(boxes[i], boxes[j]);
                boxes.erase(boxes.begin() + std::ptrdiff_t(j));
                j = i + 1;
            } else {
                ++j;
            }
        }
    while (boxes.size() > kMostBoxes) {
        size_t bi = 0, bj = 1;
        int64_t least = INT64_MAX;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const int64_t added = unite(boxes[i], boxes[j]).area() - boxes[i].area() - boxes[j].area();
                if (added < least) {
                    least = added;
                    bi = i;
                    bj = j;
                }
            }
        boxes[bi] = unite(boxes[bi], boxes[bj]);
        boxes.erase(boxes.begin() + std::ptrdiff_t(bj));
    }
}

}  // namespace

SdlSceneRenderer::SdlSceneRenderer(SDL_Renderer* renderer, bool cpuOnSoftware) : _renderer(renderer) {
    SDL_RendererInfo info;
    if (cpuOnSoftware && renderer && SDL_GetRendererInfo(renderer, &info) == 0)
        _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlSceneRenderer::~SdlSceneRenderer() {
    for (auto& [id, tex] : _textures)
        if (tex) SDL_DestroyTexture(tex);
    if (_frameTexture) SDL_DestroyTexture(_frameTexture);
    if (_canvasTexture) SDL_DestroyTexture(_canvasTexture);
}

SdlSceneRenderer::Way SdlSceneRenderer::choose(const RenderList& list, int w, int h, bool redraw,
                                               std::vector<PixelBox>& boxes) {
    boxes.clear();
    _textureOfQuad.clear();
    for (const Batch& b : list.batches())
        _textureOfQuad.insert(_textureOfQuad.end(), size_t(b.indexCount / 6),
                              b.texture ? b.texture->id() : 0);
    const Vertex* now = list.vertices().data();
    const Vertex* was = _shownVertices.data();
    const int quads = int(_textureOfQuad.size());
    _clipOfQuad.assign(size_t(quads), PixelBox{0, 0, w, h});
    std::copy_n(list.clips().begin(), std::min(list.clips().size(), _clipOfQuad.size()), _clipOfQuad.begin());
    // The list's quads as they were added, each drawn in one box or more (copies one after the other).
    // How they were cut changes no pixel: the picture is the same whenever the quads are.
    const auto& firstBoxes = list.firstBoxes();
    _startOfQuad.clear();
    for (int q = 0; q < quads; ++q)
        if (q == 0 || size_t(q) >= firstBoxes.size() || firstBoxes[size_t(q)]) _startOfQuad.push_back(q);
    _startOfQuad.push_back(quads);
    const int added = int(_startOfQuad.size()) - 1, before = int(_shownStarts.size()) - 1;
    auto same = [&](int i, int j) {
        const int a = _shownStarts[size_t(i)], b = _startOfQuad[size_t(j)];
        return _shownTextures[size_t(a)] == _textureOfQuad[size_t(b)] &&
               std::memcmp(was + size_t(a) * 4, now + size_t(b) * 4, kQuadBytes) == 0;
    };
    const bool comparable =
        _shown && w == _shownW && h == _shownH && before >= 0 && size_t(quads) * 4 == list.vertices().size();
    // The quads alike at the start and at the end; what lies between them may have changed.
    int lead = 0, trail = 0;
    if (comparable) {
        const int both = std::min(added, before);
        while (lead < both && same(lead, lead)) ++lead;
        while (trail < both - lead && same(before - 1 - trail, added - 1 - trail)) ++trail;
        if (lead == added && lead == before)
            return redraw ? (_canvasHolds ? Way::Copy : Way::Whole) : Way::Nothing;
    }
    Way way = Way::Whole;
    if (comparable) {
        // Every pixel outside the boxes of the quads that differ, as they were and as they are, is covered by
        // the same quads in the same order as before. What a quad drew: the boxes it was drawn in, each cut
        // to the quad's own box.
        auto add = [&](const Vertex* q, const PixelBox& clip) {
            const PixelBox b = quadBox(q, w, h) & clip;
            if (b.area() > 0) boxes.push_back(b);
        };
        auto addWas = [&](int i) {
            for (int k = _shownStarts[size_t(i)]; k < _shownStarts[size_t(i) + 1]; ++k)
                add(was + size_t(k) * 4, _shownClips[size_t(k)]);
        };
        auto addNow = [&](int j) {
            for (int k = _startOfQuad[size_t(j)]; k < _startOfQuad[size_t(j) + 1]; ++k)
                add(now + size_t(k) * 4, _clipOfQuad[size_t(k)]);
        };
        // The quads between are matched in order where they are alike; a quad that came or went between two
        // alike leaves the rest matched.
        const int wasEnd = before - trail, nowEnd = added - trail;
        for (int i = lead, j = lead; i < wasEnd || j < nowEnd;) {
            if (i < wasEnd && j < nowEnd && same(i, j)) {
                ++i;
                ++j;
            } else if (i < wasEnd && j + 1 < nowEnd && same(i, j + 1)) {
                addNow(j++);
            } else if (i + 1 < wasEnd && j < nowEnd && same(i + 1, j)) {
                addWas(i++);
            } else {
                if (i < wasEnd) addWas(i++);
                if (j < nowEnd) addNow(j++);
            }
        }
        mergeBoxes(boxes);
        double whole = 0, inBoxes = double(w) * h;  // the canvas's copy
        for (int q = 0; q < quads; ++q) {
            const PixelBox& clip = _clipOfQuad[size_t(q)];
            whole += pixelsIn(now + size_t(q) * 4, clip);
            for (const PixelBox& b : boxes) inBoxes += pixelsIn(now + size_t(q) * 4, b & clip);
        }
        if (inBoxes < whole * kBoxesPay) way = _canvasHolds ? Way::Boxes : Way::WholeOnCanvas;
    }
    _shown = true;
    _shownW = w;
    _shownH = h;
    _shownVertices.assign(now, now + list.vertices().size());
    std::swap(_shownTextures, _textureOfQuad);
    std::swap(_shownClips, _clipOfQuad);
    std::swap(_shownStarts, _startOfQuad);
    return way;
}

bool SdlSceneRenderer::draw(const RenderList& list, bool redraw) {
    if (!_renderer) return false;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    std::vector<PixelBox> boxes;
    const Way way = choose(list, w, h, redraw, boxes);
    if (way == Way::Nothing) return false;
    _batchesDrawn = int(list.batches().size());
    _boxesDrawn = 0;
    if (_software)
        drawInSoftware(list, w, h, way, boxes);
    else
        drawOnGpu(list, w, h, way, boxes);
    return true;
}

void SdlSceneRenderer::drawGeometry(const RenderList& list, const PixelBox* box) {
    const auto& verts = list.vertices();
    const auto& idx = list.indices();
    const auto& clips = list.clips();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    const PixelBox window{0, 0, w, h};
    if (box) {
        const SDL_Rect r{box->x0, box->y0, box->x1 - box->x0, box->y1 - box->y0};
        SDL_RenderSetClipRect(_renderer, &r);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
        SDL_RenderFillRect(_renderer, &r);
    }
    // Runs of quads with one clip are drawn with one call, cut to it (and to the box).
    PixelBox current = box ? *box : window;
    size_t quad = 0;
    for (const Batch& b : list.batches()) {
        const size_t first = quad, quads = size_t(b.indexCount / 6);
        quad += quads;
        if (!b.texture || b.indexCount == 0) continue;
        SDL_Texture* tex = textureFor(*b.texture);
        if (!tex) continue;
        const Vertex* v = verts.data() + b.firstVertex;
        const int* ix = idx.data() + b.firstIndex;
        for (size_t q = 0; q < quads;) {
            const PixelBox clip = first + q < clips.size() ? clips[first + q] : window;
            _boxIndices.clear();
            for (; q < quads && (first + q < clips.size() ? clips[first + q] : window) == clip; ++q) {
                const int* at = ix + q * 6;
                // In a box, only the quads that reach into it.
                if (!box || overlap(quadBox(v + at[0], w, h) & clip, *box))
                    _boxIndices.insert(_boxIndices.end(), at, at + 6);
            }
            const PixelBox cut = box ? *box & clip : clip;
            if (_boxIndices.empty() || cut.empty()) continue;
            if (!(cut == current)) {
                const SDL_Rect r{cut.x0, cut.y0, cut.x1 - cut.x0, cut.y1 - cut.y0};
                SDL_RenderSetClipRect(_renderer, cut == window ? nullptr : &r);
                current = cut;
            }
            SDL_RenderGeometry(_renderer, tex, reinterpret_cast<const SDL_Vertex*>(v), b.vertexCount,
                               _boxIndices.data(), int(_boxIndices.size()));
        }
    }
    if (box || !(current == window)) SDL_RenderSetClipRect(_renderer, nullptr);
}

void SdlSceneRenderer::drawOnGpu(const RenderList& list, int w, int h, Way way,
                                 const std::vector<PixelBox>& boxes) {
    if (way == Way::WholeOnCanvas && (!_canvasTexture || w != _canvasW || h != _canvasH)) {
        if (_canvasTexture) SDL_DestroyTexture(_canvasTexture);
        _canvasTexture =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (_canvasTexture) {
            SDL_SetTextureBlendMode(_canvasTexture, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(_canvasTexture, SDL_ScaleModeNearest);
            _canvasW = w;
            _canvasH = h;
        }
    }
    if (way != Way::Whole && (!_canvasTexture || SDL_SetRenderTarget(_renderer, _canvasTexture) != 0))
        way = Way::Whole;
    if (way == Way::Whole || way == Way::WholeOnCanvas) {
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
        SDL_RenderClear(_renderer);
        drawGeometry(list, nullptr);
    } else if (way == Way::Boxes) {
        for (const PixelBox& b : boxes) drawGeometry(list, &b);
        _boxesDrawn = int(boxes.size());
    }
    _canvasHolds = way != Way::Whole;
    if (way == Way::Whole) return;
    SDL_SetRenderTarget(_renderer, nullptr);
    SDL_RenderCopy(_renderer, _canvasTexture, nullptr, nullptr);
}

void SdlSceneRenderer::drawInSoftware(const RenderList& list, int w, int h, Way way,
                                      const std::vector<PixelBox>& boxes) {
    if (!_frameTexture || w != _frameW || h != _frameH) {
        if (_frameTexture) SDL_DestroyTexture(_frameTexture);
        _frameTexture =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!_frameTexture) {
            _shown = _canvasHolds = false;
            return;
        }
        SDL_SetTextureBlendMode(_frameTexture, SDL_BLENDMODE_NONE);
        _frameW = w;
        _frameH = h;
        way = way == Way::Boxes || way == Way::Copy ? Way::WholeOnCanvas : way;
    }
    // The frame is always the whole picture; the canvas is told apart only to choose as a window would.
    const uint64_t window = uint64_t(w) * uint64_t(h);
    if (way == Way::Whole || way == Way::WholeOnCanvas) {
        _frame.width = w;
        _frame.height = h;
        _covered = rasterize(list, _frame) + (way == Way::WholeOnCanvas ? window : 0);
        SDL_UpdateTexture(_frameTexture, nullptr, _frame.rgba.data(), w * 4);
    } else if (way == Way::Boxes) {
        _covered = window;
        for (const PixelBox& b : boxes) {
            for (int y = b.y0; y < b.y1; ++y) {
                uint8_t* row = _frame.rgba.data() + (size_t(y) * size_t(w) + size_t(b.x0)) * 4;
                for (int x = b.x0; x < b.x1; ++x, row += 4) row[0] = row[1] = row[2] = 0, row[3] = 255;
            }
            _covered += rasterize(list, _frame, b);
            const SDL_Rect r{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
            SDL_UpdateTexture(_frameTexture, &r,
                              _frame.rgba.data() + (size_t(b.y0) * size_t(w) + size_t(b.x0)) * 4, w * 4);
        }
        _boxesDrawn = int(boxes.size());
    } else {
        _covered = window;
    }
    _canvasHolds = way != Way::Whole;
    SDL_RenderCopy(_renderer, _frameTexture, nullptr, nullptr);
}

SDL_Texture* SdlSceneRenderer::textureFor(const Texture& t) {
    auto it = _textures.find(t.id());
    if (it != _textures.end()) return it->second;
    SDL_Texture* tex = nullptr;
    if (t.width() > 0 && t.height() > 0) {
        tex = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.width(),
                                t.height());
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

}  // namespace platform

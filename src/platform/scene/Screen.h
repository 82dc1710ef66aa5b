#pragma once
#include "platform/scene/Geometry.h"

namespace platform {

// The screen in stage points: origin at the centre, y up, displayScale pixels per point each way.
class Screen {
public:
    float width() const { return float(_pixelWidth) / float(_scale); }
    float height() const { return float(_pixelHeight) / float(_scale); }
    float halfWidth() const { return width() * 0.5f; }
    float halfHeight() const { return height() * 0.5f; }
    ScreenSize size() const { return {width(), height()}; }
    int pixelWidth() const { return _pixelWidth; }
    int pixelHeight() const { return _pixelHeight; }
    int displayScale() const { return _scale; }

    void setPixelSize(int w, int h) {
        _pixelWidth = w > 0 ? w : 1;
        _pixelHeight = h > 0 ? h : 1;
    }
    // Set by the game's root; at least 1.
    void setDisplayScale(int s) { _scale = s > 0 ? s : 1; }

    Vec2 pixelToStage(Vec2 px) const {
        return {(px.x - _pixelWidth * 0.5f) / float(_scale), (_pixelHeight * 0.5f - px.y) / float(_scale)};
    }
    Vec2 stageToPixel(Vec2 p) const {
        return {p.x * float(_scale) + _pixelWidth * 0.5f, _pixelHeight * 0.5f - p.y * float(_scale)};
    }
    // Stage points to window pixels as a matrix (y flips).
    Matrix viewMatrix() const {
        return {float(_scale), 0, 0, -float(_scale), _pixelWidth * 0.5f, _pixelHeight * 0.5f};
    }

private:
    int _pixelWidth = 1280;
    int _pixelHeight = 720;
    int _scale = 1;
};

}  // namespace platform

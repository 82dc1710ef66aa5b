#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/scene/Geometry.h"
#include "platform/scene/Sprite.h"
#include "ui/RVList.h"
#include "ui/RVListItem.h"
#include "ui/RVMenu.h"
#include "ui/RVScreenId.h"

class RVTrainInfo;

// What the trains list is opened with: the title bar's text (no title bar without one).
struct RVTrainsListParams {
    static constexpr RVScreenId id = RVScreenId::TrainsList;
    std::optional<std::string> title;
};

// Every train of the player with its live status: arrived trains first, then the rest by arrival.
// A tap on a row closes the menus and opens that train.
class RVTrainsList : public RVMenu {
public:
    explicit RVTrainsList(const RVTrainsListParams& params = {});
    ~RVTrainsList() override;

    std::shared_ptr<RVList> _list;
    float lastUpdate = 0;
    std::shared_ptr<platform::NineSliceSprite> _titleBar;

    // Row children, in order; the refresh finds the status picture and label by these positions.
    static constexpr int kStatusImgChild = 2;
    static constexpr int kStatusLblChild = 5;

    void drawItem(RVListItem* item);
    void updateItem(RVListItem* item);
    void itemClicked(RVListItem* item, platform::Vec2 point);
    void HandleUpdate();

    void onAddedToStage() override;
    void onRemovedFromStage() override;

    // The train a row stands for.
    static std::shared_ptr<RVTrainInfo> rowTrain(const RVListItem& item);

    // The rows as wide as the screen, their parts placed along them.
    void layoutScreen(const platform::ScreenSize& size) override;

private:
    void placeItem(RVListItem& item);
    bool _subscribed = false;
};

#pragma once
#include <memory>

#include "platform/scene/Geometry.h"
#include "ui/RVMenu.h"

class RVButton;
class RVList;
class RVListItem;
namespace platform {
class NineSliceSprite;
}

// The awards, earned ones highlighted; a tap explains one, and signed-in players reach the
// platform's own awards screen.
class RVAchievementsList : public RVMenu {
public:
    RVAchievementsList();

    void drawItem(RVListItem* listItem);
    void itemClicked(RVListItem* item, platform::Vec2 tapPos);
    void HandlePlayControllerBtn(RVButton* button);

    std::shared_ptr<RVList> _list;
    std::shared_ptr<platform::NineSliceSprite> _titleBar;
    std::shared_ptr<RVButton> _controllerBtn;

    // The rows under the title bar, the platform's button in the top right corner.
    void layoutScreen(const platform::ScreenSize& size) override;
};

#pragma once
#include <any>
#include <map>
#include <memory>

#include "ui/RVMenu.h"

class RVButton;
class RVCraftMenu;
namespace platform {
class Label;
class Sprite;
}  // namespace platform

// The crate page: crates and special crates with their counters, each opened for bux into one part.
class RVCrateList : public RVMenu {
public:
    // "craftMenu" (RVCraftMenu*, optional): the hosting screen.
    explicit RVCrateList(const std::map<std::string, std::any>& args = {});

    void Reload();
    void HandleCrateBtn(RVButton* btn);

    RVCraftMenu* _craftMenu = nullptr;
    std::shared_ptr<platform::Label> _crateCount, _crateSpecialCount;
    std::shared_ptr<RVButton> _uncrateBtn, _uncrateSpecialBtn;
    int openCost = 10;

    // The two columns side by side, hanging from the top edge.
    void layoutScreen(const platform::ScreenSize& size) override;

private:
    struct Column {
        std::shared_ptr<platform::Sprite> picture, plate, bux;
        std::shared_ptr<platform::Label> count, price;
        std::shared_ptr<RVButton> button;
    };
    Column _plain, _special;
};

#pragma once
#include <memory>
#include <string>

#include "ui/RVMenu.h"

class RVCar;
namespace platform {
class Label;
}

// Today's daily event: its story, its car, the goal and the progress or the completion message.
class RVEventMenu : public RVMenu {
public:
    RVEventMenu();

    // Greedy wrap on single spaces: a word goes on a new line when the text, as label measures it,
    // would get wider than maxWidth. Fewer than two words stay as they are.
    static std::string WrapStory(const std::string& story, platform::Label& label, float maxWidth);

    std::shared_ptr<platform::Label> _storyLbl, _goalLbl, _statusLbl;
    std::shared_ptr<RVCar> _car;

    // The story under the title, the car and the goal in the middle, the status over the bottom bar.
    void layoutScreen(const platform::ScreenSize& size) override;

private:
    std::string _story;
};

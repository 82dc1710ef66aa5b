/*
 * Shows the day's event: its story, a sample car, the goal and the player's progress. The
 * constructor reads the event once and builds the nodes, so the counts and the time left stay as
 * they were at opening. layoutScreen wraps the stored story for the given screen and places the
 * labels that depend on its size.
 */
#include "menus/RVEventMenu.h"

#include <sstream>
#include <vector>

#include "core/KWUtils.h"
#include "core/model/RVEventInfo.h"
#include "core/model/RVEvents.h"
#include "core/model/RVJobInfo.h"
#include "menus/RVMenuFrame.h"
#include "platform/scene/Label.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "ui/RVShell.h"
#include "views/RVCar.h"

// Fills lines greedily, measuring with the label that will show the text. The label is left
// holding the last trial text, so the caller must set the returned string on it. Words are split
// at single spaces; a double space yields an empty word, and a story of one word is returned as it
// is.
std::string RVEventMenu::WrapStory(const std::string& story, platform::Label& label, float maxWidth) {
    std::vector<std::string> words;
    size_t start = 0;
    while (true) {
        const size_t at = story.find(' ', start);
        words.push_back(story.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    if (words.size() < 2) return story;
    std::string text = words[0];
    for (size_t i = 1; i < words.size(); ++i) {
        // The trial adds the next word on the same line. The width is multiplied by the label's
        // scale because maxWidth is in screen units; if the trial is too wide, the word goes after
        // a line break instead.
        label.setText(text + " " + words[i]);
        const bool tooWide = label.textRect().width * label.scaleX() > maxWidth;
        text += (tooWide ? "\n" : " ") + words[i];
    }
    return text;
}

RVEventMenu::RVEventMenu() {
    RVMenuFrame::addBackdrop(*this);

    // A new local day starts its new event before anything is read.
    const RVEventInfo& event = RVEvents::CurrentEvent();

    RVMenuFrame::addTitleBar(*this);
    RVMenuFrame::addTitle(*this, "daily event");

    // The unwrapped story is kept so that each layout starts from it and not from line breaks made
    // for another width.
    _story = RVEvents::CurrentStory();
    _storyLbl = platform::Label::create("silkscreen");
    _storyLbl->setAnchorY(1);
    addChild(_storyLbl);

    // This job exists only to draw the car, so it starts and ends in the event's city. The
    // costume's type is set after LoadFile so that loading cannot replace it.
    auto job = std::make_shared<RVJobInfo>();
    job->carID = event.jobcar;
    job->startCityID = RVEvents::eventCityId;
    job->endCityID = RVEvents::eventCityId;
    job->jobType = RVJobType::Standard;
    job->numCars = 1;
    job->passSeed = 234;
    job->LoadFile();
    if (event.costume) job->type = "p";
    _car = std::make_shared<RVCar>(job, 0);
    _car->addImg();
    _car->addPassengers();
    _car->setScale(0.5f);
    // Half the wheels' width at the car's scale of one half: 80 wide gives x = 20. A car without
    // wheels stays at 0.
    _car->setPosition((_car->wheels ? _car->wheels->width() : 0) * 0.5f * 0.5f, -12);
    addChild(_car);

    RVMenuFrame::addBottomBar(*this);

    _goalLbl = platform::Label::create("silkscreen", "Deliver " + std::to_string(RVEvents::EventGoal()) +
                                                         " jobs and earn a\nspecial train crate and bux!");
    _goalLbl->setPosition(0, _car->y() - 16);
    addChild(_goalLbl);

    // Progress is shown only until the first goal is hit; from then on the completed text replaces
    // both the count and the time.
    const std::string status =
        RVEvents::GoalsHit() == 0
            ? std::to_string(RVEvents::DeliveredTowardsNextGoal()) + "/" +
                  std::to_string(RVEvents::EventGoal()) +
                  " jobs delivered\nTime Left: " + KWUtils::secondsToString(RVEvents::SecondsRemaining())
            : std::string("You've completed the event!\nCheck back tomorrow for a new one!");
    _statusLbl = platform::Label::create("silkscreen", status);
    _statusLbl->setColor({0, 1, 0, 1});
    addChild(_statusLbl);
    layoutScreen(shell().screen().size());
}

// One and a half half-widths are three quarters of the screen: 320 wide allows 240 for the story.
void RVEventMenu::layoutScreen(const platform::ScreenSize& size) {
    // The story under the title, wrapped to three quarters of the screen's width.
    _storyLbl->setText(WrapStory(_story, *_storyLbl, 1.5f * size.halfWidth()));
    _storyLbl->setPosition(0, size.halfHeight() - RVMenuFrame::titleBarHeight * 0.5f - 14);
    _statusLbl->setPosition(0, RVBottomBar::bottom(size) + 12);
    platform::Container::layoutScreen(size);
}

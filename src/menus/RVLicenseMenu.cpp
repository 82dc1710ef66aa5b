#include "menus/RVLicenseMenu.h"

#include <string>

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "menus/RVMenuFrame.h"
#include "platform/scene/Scene.h"

const std::array<const char*, 6> RVLicenseMenu::regionOrder = {"North America", "Europe", "Asia",
                                                               "South America", "Africa", "Oceania"};

RVLicenseMenu::RVLicenseMenu(const std::map<std::string, std::any>& args) : RVMenu(args) {
    RVMenuFrame::addBackdrop(*this);
    RVMenuFrame::addTitleBar(*this);
    float y = 40;
    for (const char* region : regionOrder) {
        const bool owned = RVPlayer::licences().has(region);
        const std::string text = std::string(region) + ": " +
                                 (owned ? std::string("OWNED") : KWUtils::NumberWithCommas(licenseCost) + " COINS");
        auto row = platform::Label::create("silkscreen", text);
        row->setPosition(0, y);
        y -= 14;
        addChild(row);
        rows.push_back(row);
    }
}

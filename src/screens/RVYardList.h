#pragma once
#include <memory>
#include <optional>
#include <string>

#include "core/model/RVYardInfo.h"
#include "core/model/RVYardType.h"
#include "platform/Signal.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "ui/RVList.h"
#include "ui/RVListItem.h"
#include "ui/RVMenu.h"
#include "ui/RVScreenId.h"

class RVButton;
class RVDialog;
class RVEngine;
class RVEngineInfo;
class RVLabel;

// What the yard list needs of the craft screen that hosts it as a tab: a recount of the tabs after a
// sell or a scrap.
class RVYardListHost {
public:
    virtual ~RVYardListHost() = default;
    virtual void updateCounts() = 0;
};

// What a yard list is built for: the craft screen's tab (craftMenu, with its extra bottom margin), or,
// filtered by typeFilter, an engine picker with a title bar when title is given.
struct RVYardListParams {
    static constexpr RVScreenId id = RVScreenId::YardList;
    RVYardListHost* craftMenu = nullptr;
    RVYardType typeFilter = RVYardType::none;
    int excludeEngineID = -1;
    std::optional<std::string> title;
    float bottomHeight = 0;
};

// The spare engine units and fuel cars of the yard, one row per entry with a count above 0.
// Unfiltered (the craft screen's yard tab) rows can be sold and scrapped; filtered it is an engine picker
// that raises SignalYardPick for a tapped row and leaves closing to its opener.
class RVYardList : public RVMenu {
public:
    explicit RVYardList(const RVYardListParams& params = {});

    std::shared_ptr<RVList> _list;
    float _bottomHeight = 0;
    RVYardListHost* _craftMenu = nullptr;
    RVYardType _typeFilter = RVYardType::none;
    int _excludeEngineID = -1;
    platform::Signal<std::shared_ptr<RVYardInfo>> SignalYardPick;
    std::shared_ptr<platform::NineSliceSprite> _titleBar;
    std::shared_ptr<platform::Label> _emptyLabel;

    void Reload();

    void drawItem(RVListItem* item);
    void itemClicked(RVListItem* item, platform::Vec2 point);
    void HandleSellItem(RVButton* button);
    void HandleInfoButton(RVButton* button);
    void HandleScrapButton(RVButton* button);
    void HandleSellItemDlg(RVDialog* dlg);
    void HandleScrapItemDlg(RVDialog* dlg);

    // The yard entry a row stands for.
    static std::shared_ptr<RVYardInfo> rowEntry(const RVListItem& item);
    // The engine table's row for an entry, with one unit of the entry's kind.
    static RVEngineInfo recordFor(const RVYardInfo& entry);

    // The rows as wide as the screen, their parts placed along them.
    void layoutScreen(const platform::ScreenSize& size) override;

private:
    // A row's parts, kept in its data for laying it out again.
    struct Row {
        std::shared_ptr<RVButton> sell, info, scrap;
        bool canScrap = false;
        std::shared_ptr<RVEngine> picture;
        std::shared_ptr<RVLabel> name, count;
    };
    void placeItem(RVListItem& item);
    // Rows for the yard entries with a count above 0; filtered by the type filter and the excluded id.
    std::shared_ptr<RVList> buildList(bool filtered, float marginTop);
};

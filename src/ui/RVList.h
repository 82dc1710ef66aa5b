#pragma once
#include <memory>
#include <vector>

#include "platform/Signal.h"
#include "platform/scene/Container.h"
#include "ui/RVListItem.h"

// A vertically scrolling list of rows: drags move it, a released drag glides on, springs pull it back
// past either end, and a touch that hardly moved is a tap on the row under the finger.
class RVList : public platform::Container {
public:
    // The list stays where it is scrolled to when the screen changes size.
    RVList();
    ~RVList() override;

    platform::Signal<RVListItem*, platform::Vec2> SignalItemTap;
    platform::Signal<RVListItem*> SignalItemHold;

    float marginTop = 0;
    float paddingBottom = 0;
    float marginBottom = 0;
    float nextItem = 0;

    void addItem(const std::shared_ptr<RVListItem>& item);
    void removeItem(const RVListItem* item);
    int itemCount() const { return int(_items.size()); }
    RVListItem* itemAtIndex(int i) const { return _items.at(size_t(i)).get(); }

    // How far the list may move up to show its last row above the bottom margin.
    float scrollLimit() const;
    float dragVelocity() const { return _dragVel; }
    bool isDragging() const { return _isDragging; }

    void HandleUpdate();
    void update(float dt, float wheel);

    // Rows keep their order, spacing and the scroll; they hang from the top and fit the new width.
    // The rows stack down from the top of the screen (less marginTop); the scroll, the list's y, stays.
    void layoutScreen(const platform::ScreenSize& size) override;

    void onAddedToStage() override;
    void onRemovedFromStage() override;
    bool HandleSingleTouchBegan(const platform::Touch& touch) override;
    void HandleSingleTouchMoved(const platform::Touch& touch) override;
    void HandleSingleTouchEnded(const platform::Touch& touch) override;
    void HandleSingleTouchCanceled(const platform::Touch& touch) override;

private:
    float _dragVel = 0;
    float _dragLength = 0;
    platform::Vec2 _dragStart;
    bool _isDragging = false;
    float _dragThreshold = 5;
    std::vector<std::shared_ptr<RVListItem>> _items;
    bool _subscribed = false;
};

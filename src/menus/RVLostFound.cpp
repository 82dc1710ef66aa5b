#include "menus/RVLostFound.h"

RVLostFound::RVLostFound(const std::map<std::string, std::any>& args) : RVMenu(args) {
    _itemList = std::make_shared<platform::Container>();
    addChild(_itemList);
}

void RVLostFound::Reset() {
    if (!_itemList) return;
    removeChild(_itemList.get());
    _itemList.reset();
}

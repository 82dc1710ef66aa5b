/*
 * Declares a shared list of spare-part entries, looked up by engine ID and part type, with
 * conversion to and from block text.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/StringExtension.h"
#include "core/model/RVYardInfo.h"

class BlockWriter;

// Spare engine units and fuel cars per engine model.
class RVYard {
public:
    using ItemList = std::vector<std::shared_ptr<RVYardInfo>>;

    static RVYard instance;
    ItemList _items;

    static ItemList& items();
    static int yardCount();
    static std::shared_ptr<RVYardInfo> getYardInfo(int engineID, RVYardType type);
    static void addItem(int engineID, RVYardType type, int num);

    // Hands back a list or nothing, while Adopt takes a finished list, so reading and installing
    // are separate steps.
    static std::optional<ItemList> Parse(const Block& block);
    static void Adopt(ItemList items);
    static bool FromBlock(const Block& block);
    static std::string ToBlock();
    static void WriteBlock(BlockWriter& out);
};

/*
 * Declares the process-wide crate store, with regular and special totals held beside the stacks so
 * that counting needs no walk over them.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/StringExtension.h"
#include "core/model/RVCrateInfo.h"

class BlockWriter;

class RVCrates {
public:
    using CrateList = std::vector<std::shared_ptr<RVCrateInfo>>;
    /* A parsed save, kept apart from the live store until Adopt. */
    struct Saved {
        CrateList crates;
        int numCrates = 0;
        int numSpecialCrates = 0;
    };

    static RVCrates instance;
    CrateList _crates;
    int _numCrates = 0;
    int _numSpecialCrates = 0;

    /* Gives the live list for changes too; a count altered through it does not reach the totals. */
    static CrateList& crates();
    static int crateCount();
    static int specialCrateCount();
    static int totalCrateCount();
    static std::shared_ptr<RVCrateInfo> getCrate();
    static std::shared_ptr<RVCrateInfo> getSpecialCrate();
    static void addCrate(int level, int num);

    static std::optional<Saved> Parse(const Block& block);
    static void Adopt(Saved saved);
    static bool FromBlock(const Block& block);
    static std::string ToBlock();
    static void WriteBlock(BlockWriter& out);
};

#pragma once
#include <any>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The argument map every page, menu and some records are built from: text keys, values of any type
// (model objects, boxed numbers, texts, flags, nested maps and lists of maps).
// The same alias as the menu base declares (ui/RVMenu.h), so either header may come first.
using RVArgs = std::map<std::string, std::any>;

// Reads the values of an argument map.
struct RVArgReader {
    // The value's text form: texts as they are, whole numbers in decimal, floats in their shortest
    // form, flags as "True"/"False"; none when the key is absent or holds something else.
    static std::optional<std::string> Text(const RVArgs& args, const std::string& key);
    static bool Has(const RVArgs& args, const std::string& key) { return args.count(key) != 0; }
    // A nested map or list of maps; null when absent or of another type.
    static const RVArgs* Map(const RVArgs& args, const std::string& key);
    static const std::vector<RVArgs>* List(const RVArgs& args, const std::string& key);
};

#pragma once
#include <any>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The argument map every page, menu and some records are built from: text keys, values of any type
// (model objects, boxed numbers, texts, flags, nested maps and lists of maps).
using RVArgMap = std::map<std::string, std::any>;

struct RVArgs {
    // The value's text form: texts as they are, whole numbers in decimal, floats in their shortest
    // form, flags as "True"/"False"; none when the key is absent or holds something else.
    static std::optional<std::string> Text(const RVArgMap& args, const std::string& key);
    static bool Has(const RVArgMap& args, const std::string& key) { return args.count(key) != 0; }
    // A nested map or list of maps; null when absent or of another type.
    static const RVArgMap* Map(const RVArgMap& args, const std::string& key);
    static const std::vector<RVArgMap>* List(const RVArgMap& args, const std::string& key);
};

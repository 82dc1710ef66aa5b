#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RVScenery;

class RVSceneries {
public:
    // Created on first use from the sceneries table and kept for the run.
    static RVSceneries& instance();
    static std::shared_ptr<RVScenery> sceneryWithID(int sceneryID);

    std::vector<std::shared_ptr<RVScenery>> sceneries;
    std::optional<std::string> sceneryFile;

    // Tests replace the table after installing their resources.
    static void Reload();

private:
    RVSceneries();
    void load();
    static std::unique_ptr<RVSceneries> _instance;
};

#pragma once
#include <memory>
#include <vector>

#include "platform/scene/Node.h"
#include "ui/RVScreenRegistry.h"
#include "ui/RVShell.h"

// The root's part played for a test of screens without a game: the HUD's close mode and close signal, and
// a record of what the screens asked (screens opened by id, pages, trains shown, the map). It opens
// nothing; a test that wants the parameters a screen was opened with registers a catcher in screens.
// Installed for its lifetime.
class RecordingShell : public RVNullShell {
public:
    RecordingShell() : _before(RVShell::install(this)) {}
    ~RecordingShell() override { RVShell::install(_before); }
    RecordingShell(const RecordingShell&) = delete;
    RecordingShell& operator=(const RecordingShell&) = delete;

    float bottomInset() const override { return inset; }
    void showClose() override { closing = true; }
    void hideClose() override { closing = false; }
    bool isShowingClose() const override { return closing; }
    void closeAll() override { SignalClose.raise(nullptr); }
    platform::Signal<RVButton*>* closeSignal() override { return &SignalClose; }

    void viewTrain(const std::shared_ptr<RVTrainInfo>& train, bool) override { viewed.push_back(train); }
    void GoToPage(RVPageType type, const RVPageParams& params) override { pages.push_back({type, params}); }
    std::shared_ptr<platform::Node> currentPage() const override { return page; }
    void showMap(const std::shared_ptr<RVTrainInfo>& placeTrain) override { maps.push_back(placeTrain); }

    float inset = 14;
    bool closing = false;
    platform::Signal<RVButton*> SignalClose;
    RVScreenRegistry screens;
    std::vector<RVScreenId> opened;
    std::vector<std::shared_ptr<RVTrainInfo>> viewed;
    std::vector<std::pair<RVPageType, RVPageParams>> pages;
    std::vector<std::shared_ptr<RVTrainInfo>> maps;
    std::shared_ptr<platform::Node> page;

protected:
    std::shared_ptr<RVMenu> openScreen(RVScreenId id, const void* params, const std::type_info& type,
                                       bool) override {
        opened.push_back(id);
        return screens.make(id, params, type);
    }

private:
    RVShell* _before;
};

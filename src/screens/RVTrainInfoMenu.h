#pragma once
#include <memory>
#include <string>

#include "core/model/RVYardInfo.h"
#include "platform/Signal.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Tween.h"
#include "ui/RVMenu.h"
#include "ui/RVScreenId.h"

class RVButton;
class RVDialog;
class RVEngine;
class RVLabel;
class RVTrainInfo;
class RVYardList;
class TouchScreenKeyboard;

// What the train info menu is opened for: the train standing in the station.
struct RVTrainInfoMenuParams {
    static constexpr RVScreenId id = RVScreenId::TrainInfoMenu;
    std::shared_ptr<RVTrainInfo> trainInfo;
};

// The menu of the train standing in the station: rename it, add engine units and fuel cars from the
// yard, swap its engine, shut its railroad down, read its figures and cycle its line colour.
class RVTrainInfoMenu : public RVMenu {
public:
    explicit RVTrainInfoMenu(const RVTrainInfoMenuParams& params = {});
    ~RVTrainInfoMenu() override;

    std::shared_ptr<RVTrainInfo> trainInfo;
    int swapCost = 2500;
    // Raised (always with true) after the train was changed, so that the station redraws it.
    platform::Signal<bool> SignalReloadTrain;
    std::shared_ptr<platform::Label> _trainName;
    std::shared_ptr<platform::Label> _cursor;
    platform::TweenChainPtr _cursorBlink;
    std::shared_ptr<TouchScreenKeyboard> _touchKeyboard;
    std::string _oldName;
    bool _typeing = false;
    std::shared_ptr<RVYardInfo> yInfoE;
    std::shared_ptr<RVYardInfo> yInfoF;
    std::shared_ptr<RVButton> addEngine, addFuel, swapEngine, shutDown;
    std::shared_ptr<RVEngine> mintuEngine;
    std::shared_ptr<RVYardList> _yardPicker;
    std::shared_ptr<platform::Sprite> _colorSq;
    std::shared_ptr<RVLabel> _colorLbl;
    std::shared_ptr<platform::Sprite> textbox;
    std::shared_ptr<RVButton> infoButton, nextColorBtn, prevColorBtn;

    static constexpr size_t kNameLimit = 20;

    void HandleAddEngine(RVButton* button);
    void HandleAddFuel(RVButton* button);
    void HandleSwapEngine(RVButton* button);
    void HandleShutdown(RVButton* button);
    void HandleNextColorBtn(RVButton* button);
    void HandlePrevColorBtn(RVButton* button);
    void HandleInfoButton(RVButton* button);
    void HandleAddDlg(RVDialog* dlg);
    void HandleSwapEngineDlg(RVDialog* dlg);
    void HandleShutdownDlg(RVDialog* dlg);
    void HandleSwapEnginePick(std::shared_ptr<RVYardInfo> entry);

    void reloadMintuTrain();
    void saveName();
    void HandleUpdate();

    void onAddedToStage() override;
    void onRemovedFromStage() override;
    void HandleSingleTouchEnded(const platform::Touch& touch) override;

    // The name's box at the top edge, the controls under it.
    void layoutScreen(const platform::ScreenSize& size) override;

private:
    void placeTop(const platform::ScreenSize& size);
    void placeControls();
    void startRenaming();
    void reloadTrain();
    void placeCursor();
    static void setButtonLabel(RVButton& button, const std::string& text);
    bool _subscribed = false;
};

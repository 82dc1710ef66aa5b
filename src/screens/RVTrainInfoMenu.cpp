/*
 * Lets the player rename, recolour, extend, re-engine or shut down one train. The constructor
 * builds the controls. Adding, swapping and shutting down each ask through a queued dialog first,
 * and the handler of the answer checks the state again, because time passes between question and
 * answer. Changes to a train that stays in service end in reloadTrain, which tells the listener to
 * redraw it, while a shutdown clears trainInfo and moves on to a city page. Renaming runs from
 * startRenaming through HandleUpdate, frame by frame, to saveName, and until then only the label
 * differs from the train's name.
 */
#include "screens/RVTrainInfoMenu.h"

#include <algorithm>
#include <vector>

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTracks.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "core/model/RVYard.h"
#include "platform/Host.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/scene/Scene.h"
#include "screens/RVYardList.h"
#include "ui/RVBackdrop.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVLabel.h"
#include "ui/RVMenuContainer.h"
#include "ui/RVShell.h"
#include "ui/RVTutorial.h"
#include "ui/TouchScreenKeyboard.h"
#include "views/RVEngine.h"

namespace {

const platform::Color kBlack{0, 0, 0, 1};
const platform::Color kWhite{1, 1, 1, 1};

// The name is optional in the engine data, so a missing one becomes an empty string in the
// messages.
std::string engineName(const RVEngineInfo& e) { return e.name.value_or(""); }

// The start text brings its own opening bracket: "Add Engine (" with 1 engine of at most 3 gives
// "Add Engine (1/3)".
std::string engineLabel(const RVEngineInfo& e, const char* start) {
    return start + std::to_string(e.numEngines()) + "/" + std::to_string(e.maxEngines) + ")";
}

std::string fuelLabel(const RVEngineInfo& e) {
    return "add Fuelcar (" + std::to_string(e.numFuel()) + "/" + std::to_string(e.maxTenders) + ")";
}

// For messages that need no answer: the dialog is queued and no handler is attached.
void notice(const std::string& msg, const std::string& button) {
    RVDialogQueue::addDialog(std::make_shared<RVDialog>(msg, button, false, RVDlgEffect::None));
}

// Returns the queued dialog so that the caller can attach data and a selection handler. The
// buttons are one comma-separated text and buttonIdx counts them from 0, so index 1 is the "yes"
// of "no,yes".
std::shared_ptr<RVDialog> question(const std::string& msg, const std::string& buttons) {
    auto dlg = std::make_shared<RVDialog>(msg, buttons, false, RVDlgEffect::None);
    RVDialogQueue::addDialog(dlg);
    return dlg;
}

}  // namespace

// Without a train only the name box, cursor and info button are made. The other control pointers
// then stay null, which placeControls relies on.
RVTrainInfoMenu::RVTrainInfoMenu(const RVTrainInfoMenuParams& params) : trainInfo(params.trainInfo) {
    addChild(RVBackdrop::create());

    textbox = addChild(platform::Sprite::create("white_pixel"));

    _trainName = addChild(platform::Label::create("silkscreen", trainInfo ? trainInfo->name : std::string()));
    _trainName->setColor(kBlack);

    textbox->setWidth(130);
    textbox->setHeight(12);

    _cursor = addChild(platform::Label::create("silkscreen", "|"));
    _cursor->setColor(kBlack);
    // The name is centred on x 0, so half its width is its right end, where the cursor belongs.
    _cursor->setX(_trainName->textRect().width / 2);
    // A caret promises typing: it shows only while the name is being typed.
    _cursor->setVisible(false);

    // The blink keeps running while the cursor is hidden; renaming only switches the visibility.
    // With no current scene there is no chain, hence the null check in the destructor.
    if (auto* scene = platform::Scene::current()) {
        platform::TweenOptions linear;
        linear.easing = platform::Easing::Linear;
        _cursorBlink = scene->tweens().chain();
        _cursorBlink->then(_cursor.get(), platform::TweenProperty::Alpha, 0, 0.3f, linear)
            .then(_cursor.get(), platform::TweenProperty::Alpha, 1, 0.3f, linear)
            .repeat(platform::TweenChain::Repeat::Restart, -1);
        _cursorBlink->start();
    }

    infoButton = std::make_shared<RVButton>("info_button");
    infoButton->SignalPress.add(this, &RVTrainInfoMenu::HandleInfoButton);
    addChild(infoButton);
    // Must come before the return below, so that a menu without a train is laid out too, and
    // before reloadMintuTrain, which reads the name's y.
    placeTop(shell().screen().size());

    if (!trainInfo) return;  // nothing to show or change
    const RVEngineInfo& engine = trainInfo->engineInfo;
    // The yard's stock of units for this engine type. Either entry can be missing, and both must
    // be fetched again when the engine type changes.
    yInfoE = RVYard::getYardInfo(engine.engineID, RVYardType::engine);
    yInfoF = RVYard::getYardInfo(engine.engineID, RVYardType::fuel);

    reloadMintuTrain();

    addEngine = std::make_shared<RVButton>("KW_dialog_button");
    setButtonLabel(*addEngine, engineLabel(engine, "Add Engine ("));
    addEngine->SignalRelease.add(this, &RVTrainInfoMenu::HandleAddEngine);
    addChild(addEngine);

    addFuel = std::make_shared<RVButton>("KW_dialog_button");
    setButtonLabel(*addFuel, fuelLabel(engine));
    addFuel->SignalRelease.add(this, &RVTrainInfoMenu::HandleAddFuel);
    addChild(addFuel);

    swapEngine = std::make_shared<RVButton>("KW_dialog_button");
    setButtonLabel(*swapEngine, "Swap Engine");
    swapEngine->SignalRelease.add(this, &RVTrainInfoMenu::HandleSwapEngine);
    addChild(swapEngine);

    shutDown = std::make_shared<RVButton>("KW_dialog_button");
    setButtonLabel(*shutDown, "shutdown line");
    shutDown->SignalRelease.add(this, &RVTrainInfoMenu::HandleShutdown);
    addChild(shutDown);

    _colorLbl = addChild(std::make_shared<RVLabel>("change line color"));
    _colorLbl->setColor(kWhite);

    _colorSq = platform::Sprite::create("confetti");
    _colorSq->setWidth(16);
    _colorSq->setHeight(16);
    _colorSq->setColor(trainInfo->trainColor);
    addChild(_colorSq);

    nextColorBtn = std::make_shared<RVButton>("train_focus_top_button_right");
    nextColorBtn->SignalRelease.add(this, &RVTrainInfoMenu::HandleNextColorBtn);
    addChild(nextColorBtn);

    prevColorBtn = std::make_shared<RVButton>("train_focus_top_button_left");
    prevColorBtn->SignalRelease.add(this, &RVTrainInfoMenu::HandlePrevColorBtn);
    addChild(prevColorBtn);
    // Comes last because it needs the sizes of the controls made above.
    placeControls();
}

// y 0 is the middle of the screen, so half the height is its top edge: at a height of 320 the name
// stands at 150. The info button keeps a gap of 3 to the box: 20 wide beside a box of 130, it is
// centred at x 78.
void RVTrainInfoMenu::placeTop(const platform::ScreenSize& size) {
    // Everything hangs under the name's box at the top of the screen.
    _trainName->setY(size.height / 2 - 10);
    textbox->setPosition(_trainName->x(), _trainName->y());
    _cursor->setY(_trainName->y());
    infoButton->setPosition((infoButton->width() + textbox->width()) / 2 + 3, textbox->y());
}

void RVTrainInfoMenu::placeControls() {
    // Both are missing when the menu has no train, and layoutScreen still calls this.
    if (!mintuEngine || !addEngine) return;
    // The 0.25 must match the scale set in reloadMintuTrain: a length of 200 shows as 50 and is
    // shifted right by 25.
    mintuEngine->setPosition(mintuEngine->engineLength * 0.25f / 2, _trainName->y() - 26);
    // From here down each control takes its place from ones already placed, so the order of these
    // lines matters. The right column copies the heights of the left one, and the colour row hangs
    // under the shutdown button.
    addEngine->setPosition(-addEngine->width() / 2 - 10, mintuEngine->y() - addEngine->height() / 2 - 12);
    addFuel->setPosition(addEngine->x(), addEngine->y() - addFuel->height() - 3);
    swapEngine->setPosition(10 + swapEngine->width() / 2, addEngine->y());
    shutDown->setPosition(swapEngine->x(), addFuel->y());
    _colorLbl->setPosition(0, shutDown->y() - 24);
    _colorSq->setPosition(0, _colorLbl->y() - 14);
    nextColorBtn->setPosition(_colorSq->x() + 26, _colorSq->y() - 4);
    prevColorBtn->setPosition(_colorSq->x() - 26, _colorSq->y() - 4);
}

void RVTrainInfoMenu::layoutScreen(const platform::ScreenSize& size) {
    // The name has to be placed first, because placeControls measures down from it.
    placeTop(size);
    placeControls();
    Container::layoutScreen(size);
}

RVTrainInfoMenu::~RVTrainInfoMenu() {
    // The chain was given a bare pointer to the cursor, so it must not run on after the menu is
    // gone.
    if (_cursorBlink) _cursorBlink->stop();
    // Covers a menu destroyed while still subscribed; the signal would otherwise call into a dead
    // object.
    if (_subscribed)
        if (auto* scene = platform::Scene::current())
            scene->SignalEnterFrame.remove(this, &RVTrainInfoMenu::HandleUpdate);
}

void RVTrainInfoMenu::setButtonLabel(RVButton& button, const std::string& text) {
    button.AddLabel("silkscreen", text, kWhite);
    // The shift is relative to where AddLabel put the text, so it can only follow that call.
    if (auto& lbl = button.label()) lbl->setX(lbl->x() - 2);
}

void RVTrainInfoMenu::reloadTrain() {
    if (!SignalReloadTrain.empty()) SignalReloadTrain.raise(true);
}

void RVTrainInfoMenu::reloadMintuTrain() {
    if (!trainInfo) return;
    // The old picture has to leave first, or both would be shown. A fresh one is built because the
    // engine type or its units may have changed, and it is placed here since no new layout pass
    // follows.
    if (mintuEngine) removeChild(mintuEngine.get());
    mintuEngine = std::make_shared<RVEngine>(trainInfo->engineInfo, false, -1);
    mintuEngine->addImg();
    mintuEngine->setScale(0.25f);
    mintuEngine->setPosition(mintuEngine->engineLength * 0.25f / 2, _trainName->y() - 26);
    addChild(mintuEngine);
}

// ---- figures and colour

void RVTrainInfoMenu::HandleInfoButton(RVButton*) {
    // While a tutorial step is active the button does nothing, so no dialog of its own joins the
    // queue.
    if (RVTutorial::_currentTutorial || !trainInfo) return;
    const RVEngineInfo& e = trainInfo->engineInfo;
    notice(trainInfo->name + "\n\nSpeed: " + trainInfo->trainSpeedMPH() + "\nCapacity: " +
               std::to_string(e.maxCars()) + " cars\nFuel: " + std::to_string(e.fuelCapacity()) +
               "\nMax engines: " + std::to_string(e.maxEngines) +
               "\nMax fuelcars: " + std::to_string(e.maxTenders),
           "Continue");
}

void RVTrainInfoMenu::HandleNextColorBtn(RVButton*) {
    if (!trainInfo) return;
    // The new colour is read back from the train afterwards, so the square and the station show
    // the same one.
    trainInfo->cycleTrainColor(1);
    _colorSq->setColor(trainInfo->trainColor);
    reloadTrain();
}

void RVTrainInfoMenu::HandlePrevColorBtn(RVButton*) {
    if (!trainInfo) return;
    trainInfo->cycleTrainColor(-1);
    _colorSq->setColor(trainInfo->trainColor);
    reloadTrain();
}

// ---- adding units from the yard

void RVTrainInfoMenu::HandleAddEngine(RVButton*) {
    if (!trainInfo) return;
    const std::string name = engineName(trainInfo->engineInfo);
    // No yard entry and an entry with a count of 0 are treated alike: the player gets a notice and
    // no question.
    if (yInfoE && yInfoE->count > 0) {
        auto dlg = question("Add a " + name + " engine from your Yard to this train?", "no,yes");
        // The entry travels with the dialog as a shared_ptr<RVYardInfo>. HandleAddDlg casts to
        // exactly that type, so storing anything else would make the answer do nothing. It also
        // stays the entry that was asked about, whatever yInfoE points to later.
        dlg->data = yInfoE;
        dlg->SignalSelection.add(this, &RVTrainInfoMenu::HandleAddDlg);
    } else {
        notice("You do not have any " + name + " Engines in your Yard, sorry!", "ok");
    }
}

void RVTrainInfoMenu::HandleAddFuel(RVButton*) {
    if (!trainInfo) return;
    const std::string name = engineName(trainInfo->engineInfo);
    if (yInfoF && yInfoF->count > 0) {
        auto dlg = question("Add a " + name + " fuelcar from your Yard to this train?", "no,yes");
        dlg->data = yInfoF;
        dlg->SignalSelection.add(this, &RVTrainInfoMenu::HandleAddDlg);
    } else {
        notice("You do not have any " + name + " Fuelcars in your Yard, sorry!", "ok");
    }
}

// Answers both the engine and the fuelcar question; the part type of the entry decides which. With
// loadout "EEF", a limit of 3 engines and 2 in the yard, "yes" finds 2 present, leaves 1 in the
// yard and makes the loadout "EEFE".
void RVTrainInfoMenu::HandleAddDlg(RVDialog* dlg) {
    if (!dlg || dlg->buttonIdx != 1 || !trainInfo) return;
    // The pointer form of any_cast gives null on a different type instead of throwing.
    auto* e = std::any_cast<std::shared_ptr<RVYardInfo>>(&dlg->data);
    if (!e || !*e) return;
    const auto entry = *e;
    // Two answers for the last unit must not make a second one out of nothing.
    if (entry->count <= 0) return;
    RVEngineInfo& engine = trainInfo->engineInfo;
    const bool isEngine = entry->partType == RVYardType::engine;
    const int limit = isEngine ? engine.maxEngines : engine.maxTenders;
    const char letter = isEngine ? 'E' : 'F';
    const int present = int(std::count(engine.loadout.begin(), engine.loadout.end(), letter));
    // The limit is tested only now, after the answer, and a full train leaves the yard's stock
    // untouched.
    if (present >= limit) {
        notice(std::string("You have the maximum number of ") + (isEngine ? "Engines" : "Fuelcars") +
                   " on this train!",
               "ok");
        return;
    }
    // Past all checks, the unit leaves the yard and joins the train together, so it is neither
    // lost nor doubled.
    entry->count -= 1;
    engine.loadout.push_back(letter);
    if (isEngine)
        setButtonLabel(*addEngine, engineLabel(engine, "add Engine ("));
    else
        setButtonLabel(*addFuel, fuelLabel(engine));
    reloadMintuTrain();
    reloadTrain();
}

// ---- engine swap

void RVTrainInfoMenu::HandleSwapEngine(RVButton*) {
    if (!trainInfo) return;
    auto dlg = question("Swap this " + engineName(trainInfo->engineInfo) +
                            " engine out for another engine type in your yard at a cost of " +
                            KWUtils::NumberWithCommas(swapCost) + " coins?",
                        "no,yes");
    // Agreeing costs nothing yet; the coins are taken when an engine is picked.
    dlg->SignalSelection.add(this, &RVTrainInfoMenu::HandleSwapEngineDlg);
}

void RVTrainInfoMenu::HandleSwapEngineDlg(RVDialog* dlg) {
    if (!dlg || dlg->buttonIdx != 1 || !trainInfo) return;
    const int coins = RVPlayer::coins();
    if (coins < swapCost) {
        // Widened to 64 bits so that the subtraction cannot overflow an int. With a cost of 2500
        // and 900 coins the player needs 1,600 more.
        auto need = question("You need " + KWUtils::NumberWithCommas(int64_t(swapCost) - coins) +
                                 " more coins to swap engines.",
                             "Get Coins,OK");
        // The handler captures nothing, so it does not depend on this menu still existing when the
        // player answers.
        need->SignalSelection.connect([](RVDialog* d) { RVShell::getCoins(d); });
        return;
    }
    RVYardListParams picker;
    picker.typeFilter = RVYardType::engine;
    // Swapping to the type the train already has would be pointless, so that type is left out of
    // the list.
    picker.excludeEngineID = trainInfo->engineInfo.engineID;
    // The cast gives null if the screen opened is not a yard list, and then there is nothing to
    // listen to.
    _yardPicker = std::dynamic_pointer_cast<RVYardList>(shell().open(picker));
    if (_yardPicker) _yardPicker->SignalYardPick.add(this, &RVTrainInfoMenu::HandleSwapEnginePick);
}

// The refusals all come before the payment, so a refused pick costs nothing, and this code leaves
// the picker open for another choice.
void RVTrainInfoMenu::HandleSwapEnginePick(std::shared_ptr<RVYardInfo> entry) {
    if (!entry || !trainInfo || entry->count <= 0) return;
    // The train restarts with a single engine and no fuelcars, matching the one unit taken from
    // the yard.
    RVEngineInfo newEngine(entry->engineID, "E");
    if (!newEngine.name) return;
    // The cars stay on the train, so the new engine must be able to pull as many as it has now.
    if (newEngine.maxCars() < trainInfo->carCount()) {
        notice("The engine you've selected can only carry " + std::to_string(newEngine.maxCars()) + " cars.",
               "continue");
        return;
    }
    RVPlayer::setCoins(RVPlayer::coins() - swapCost);
    entry->count -= 1;

    // A copy, because engineInfo is overwritten below while the old name and counts are still
    // needed. A loadout of "EEF" puts 2 engines and 1 fuelcar back into the yard.
    const RVEngineInfo old = trainInfo->engineInfo;
    RVYard::addItem(old.engineID, RVYardType::engine, old.numEngines());
    RVYard::addItem(old.engineID, RVYardType::fuel, old.numFuel());

    // A train still named after its engine takes the new engine's name, while a name the player
    // chose stays. Case is ignored because typed names are stored in capitals.
    if (platform::toUpper(trainInfo->name) == platform::toUpper(engineName(old))) {
        trainInfo->name = engineName(newEngine);
        _trainName->setText(trainInfo->name);
        placeCursor();
    }
    // Has to precede the redraws, which read the engine from the train.
    trainInfo->engineInfo = newEngine;

    reloadMintuTrain();
    reloadTrain();
    setButtonLabel(*addEngine, engineLabel(newEngine, "add Engine ("));
    setButtonLabel(*addFuel, fuelLabel(newEngine));
    // Without this the add buttons would go on offering units of the old engine type.
    yInfoE = RVYard::getYardInfo(newEngine.engineID, RVYardType::engine);
    yInfoF = RVYard::getYardInfo(newEngine.engineID, RVYardType::fuel);

    if (_yardPicker) {
        // The picker's row tap is still running: it keeps itself alive until the next frame.
        if (RVMenuContainer::instance) RVMenuContainer::instance->remMenu(_yardPicker.get());
        _yardPicker->SignalYardPick.remove(this, &RVTrainInfoMenu::HandleSwapEnginePick);
        _yardPicker.reset();
    }
}

// ---- shutdown

void RVTrainInfoMenu::HandleShutdown(RVButton*) {
    auto dlg = question(
        "Are you sure you want to shutdown this railroad? Train cars will be placed in your yard and job cars will be "
        "lost!",
        "Cancel,Shutdown");
    dlg->SignalSelection.add(this, &RVTrainInfoMenu::HandleShutdownDlg);
}

void RVTrainInfoMenu::HandleShutdownDlg(RVDialog* dlg) {
    if (!dlg || dlg->buttonIdx != 1 || !trainInfo) return;
    auto& trains = RVPlayer::trains();
    // The last railroad cannot go.
    if (trains.size() <= 1) {
        notice("Cannot shutdown railroad, you must have at least one railroad in operation!", "Continue");
        return;
    }
    // Keeps the train alive and comparable after it has left the player's list and trainInfo has
    // been reset.
    const auto train = trainInfo;
    // Tracks of this train become unowned with -1; tracks of other trains are left alone.
    for (const auto& track : RVTracks::tracks())
        if (track && track->ownerID == train->trainID) track->ownerID = -1;
    RVYard::addItem(train->engineInfo.engineID, RVYardType::engine, train->engineInfo.numEngines());
    RVYard::addItem(train->engineInfo.engineID, RVYardType::fuel, train->engineInfo.numFuel());
    // A train with a trip leads to the city where the trip ends, one without to the city it stands
    // in.
    const int city = train->trip ? train->trip->endCityID : train->trainInCity();
    trains.erase(std::remove(trains.begin(), trains.end(), train), trains.end());
    // From now on the handlers that check trainInfo return early, so a late dialog answer cannot
    // change the removed train.
    trainInfo.reset();

    // Called after the erase, so that the shell works from the list without this train.
    shell().HandleTrainUpdates();
    shell().GoToPage(RVPageType::StationPage, RVPageParams::ofCity(city));
    // This menu goes with the others; the scene keeps it alive until the frame ends.
    if (RVMenuContainer::instance) RVMenuContainer::instance->dismissAllMenus();
    shell().hideClose();
}

// ---- renaming

void RVTrainInfoMenu::placeCursor() {
    // A name 60 wide puts the cursor at 30; an empty one puts it in the middle.
    _cursor->setX(_trainName->text().empty() ? 0 : _trainName->textRect().width / 2);
}

// Can be called again while typing: a keyboard already open is kept and no second one is opened.
void RVTrainInfoMenu::startRenaming() {
    // A second tap before anything was typed must not make the empty text the name to fall back on.
    if (!_typeing || !_trainName->text().empty()) _oldName = _trainName->text();
    // The name stays as the text to edit: a tap alone changes nothing.
    if (TouchScreenKeyboard::isHandheld() && !_touchKeyboard)
        _touchKeyboard = TouchScreenKeyboard::Open(_trainName->text());
    _typeing = true;
    placeCursor();
    _cursor->setVisible(true);
}

void RVTrainInfoMenu::HandleSingleTouchEnded(const platform::Touch& touch) {
    if (!textbox || !trainInfo) return;
    // The box's texture rectangle is in its own coordinates, so the touch is converted before the
    // two are compared.
    const platform::Vec2 p = textbox->globalToLocal(touch.position);
    if (textbox->textureRect().contains(p)) startRenaming();
}

// Ends the renaming. An empty name is refused: the label returns to the old one and the train is
// neither changed nor redrawn.
void RVTrainInfoMenu::saveName() {
    _typeing = false;
    _cursor->setVisible(false);
    if (_touchKeyboard) {
        _touchKeyboard->close();
        _touchKeyboard.reset();
    }
    if (_trainName->text().empty()) {
        _trainName->setText(_oldName);
        _cursor->setX(6 + _trainName->textRect().width / 2);
        return;
    }
    if (trainInfo) trainInfo->name = _trainName->text();
    reloadTrain();
}

void RVTrainInfoMenu::HandleUpdate() {
    if (!_typeing) return;
    // Worked on as whole code points, so that a backspace removes a full character and the limit
    // counts characters, not bytes.
    std::vector<char32_t> name = platform::utf8Decode(_trainName->text());
    // saveName takes the name from the label, so this has to run before each call to it. It also
    // cuts text that is too long.
    auto show = [&] {
        if (name.size() > kNameLimit) name.resize(kNameLimit);
        _trainName->setText(platform::utf8Encode(name));
    };

    if (auto* host = platform::services().host) {
        // Keys follow the rule of every typed text (backspace and Enter still edit and end the name); the
        // name's own cleaning then keeps letters, digits, dashes and spaces.
        std::string keys;
        for (char c : host->input().typed)
            if (c == '\b' || c == '\n' || KWUtils::typedCharAllowed(c)) keys += c;
        const std::string typed = platform::toUpper(KWUtils::cleanString(keys, ""));
        for (char32_t c : platform::utf8Decode(typed)) {
            if (c == 0x08) {
                if (!name.empty()) name.pop_back();
            } else if (c == U'\n') {
                // Enter ends the name at once and drops what was typed after it in the same frame:
                // "AB", Enter, "C" adds only "AB".
                show();
                saveName();
                return;
            } else if (name.size() < kNameLimit) {
                // At the limit of 20 further characters are ignored, but a backspace still makes
                // room.
                name.push_back(c);
            }
        }
    }
    if (_touchKeyboard) {
        // The touch keyboard holds the whole text, so it replaces the name, including keys added
        // above in this frame. A text of 25 characters is cut to 20 by show.
        name = platform::utf8Decode(platform::toUpper(KWUtils::cleanString(_touchKeyboard->text, "")));
        if (_touchKeyboard->done) {
            show();
            saveName();
            return;
        }
    }
    show();
    placeCursor();
}

void RVTrainInfoMenu::onAddedToStage() {
    RVMenu::onAddedToStage();
    // Keeps a second call from subscribing the handler twice, which would apply every key twice.
    if (_subscribed) return;
    if (auto* scene = platform::Scene::current()) {
        scene->SignalEnterFrame.add(this, &RVTrainInfoMenu::HandleUpdate);
        _subscribed = true;
    }
}

void RVTrainInfoMenu::onRemovedFromStage() {
    if (_subscribed)
        if (auto* scene = platform::Scene::current())
            scene->SignalEnterFrame.remove(this, &RVTrainInfoMenu::HandleUpdate);
    // Cleared so that a menu put back on the stage subscribes again.
    _subscribed = false;
    // Closed while renaming: the train keeps its name and the keyboard goes with the menu.
    if (_touchKeyboard) {
        _touchKeyboard->close();
        _touchKeyboard.reset();
    }
    RVMenu::onRemovedFromStage();
}

#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/KWUtils.h"
#include "platform/Signal.h"
#include "platform/scene/Container.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Tween.h"
#include "ui/KWParticleSystem.h"
#include "ui/RVButton.h"
#include "ui/RVDlgEffect.h"
#include "ui/RVLabel.h"
#include "ui/TouchScreenKeyboard.h"

// A modal message box: wrapped message, up to two answer buttons, an optional close button and an
// optional particle effect. Shown one at a time by RVDialogQueue.
class RVDialog : public platform::Container {
public:
    // buttons: comma-separated captions; none for a dialog without answer buttons.
    RVDialog(const std::string& msg, const std::optional<std::string>& buttons, bool hasClose,
             RVDlgEffect effect);
    ~RVDialog() override;

    std::string _fontName = "silkscreen";
    float _fontScale = 1;
    // 0 first button (and the back key), 1 second button, 2 close button.
    int buttonIdx = 0;
    platform::Signal<RVDialog*> SignalSelection;
    platform::Signal<RVDialog*> SignalDisplay;
    platform::Signal<RVDialog*> SignalRemovedFromStage;
    std::string _msg;
    std::shared_ptr<KWParticleSystem> _particleSys;
    std::unique_ptr<KWParticleDefinition> _pd;
    std::shared_ptr<platform::NineSliceSprite> _bg;
    std::shared_ptr<platform::Label> _msgLbl;
    std::vector<std::shared_ptr<RVButton>> _buttons;
    std::shared_ptr<RVButton> _closeButton;
    float bgHeight = 117;
    bool _dismissed = false;

    // The text field.
    std::shared_ptr<TouchScreenKeyboard> _touchKeyboard;
    // Shows the field's text, or its end when the whole would be wider than the box may grow.
    std::shared_ptr<RVLabel> _inputLbl;
    std::shared_ptr<RVLabel> _codeCursor;
    platform::TweenChainPtr _cursorBlink;
    std::shared_ptr<RVButton> inputbg;
    int _inputCharLimit = 42;
    KWStringFilterType lblFilter = KWStringFilterType::None;
    std::string lblPrefix;
    bool multiline = false;

    // The answer button at idx (0 or 1), null otherwise.
    RVButton* ButtonWithIndex(int idx) const;
    void HandleBackBtn();

    virtual void button1Clicked(RVButton* button);
    virtual void button2Clicked(RVButton* button);
    virtual void closeButtonClicked(RVButton* button);

    // defaultText: grey placeholder shown until the first character; none shows the caret at once.
    void AddTextInput(const std::optional<std::string>& defaultText, const std::string& prefix, int charLimit,
                      bool multiline);
    // The typed text, lower-cased, without the prefix.
    std::string inputText() const;
    bool hasTextField() const { return _inputLbl != nullptr; }

    // The end of the pop-in: opens the on-screen keyboard on phones and tablets.
    void HandlePopInEnd();
    void HandleFieldTap(RVButton* button);
    void HandleUpdate();

    void onAddedToStage() override;
    void onRemovedFromStage() override;
    bool HandleSingleTouchBegan(const platform::Touch&) override { return true; }
    void HandleSingleTouchMoved(const platform::Touch&) override {}
    void HandleSingleTouchEnded(const platform::Touch&) override {}
    void HandleSingleTouchCanceled(const platform::Touch&) override {}

private:
    void answer(int idx);
    void wrapMessage();
    void fitBox();
    void buildEffect(RVDlgEffect effect);
    void openKeyboard();
    void closeKeyboard();
    void setFieldText(const std::string& typed);
    std::string fieldText() const;
    void startBlink();

    bool _subscribed = false;
    // The field's whole text (with the prefix), as shown: upper case.
    std::string _fieldText;
};

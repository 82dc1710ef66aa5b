/*
 * Builds a message box in its constructor, then runs it from stage and frame events until it is
 * answered. The constructor's order matters: the message is wrapped, the buttons shift it up, and
 * fitBox() comes last because it moves whatever is already there. Each way of answering ends in
 * answer(), which records the index, tells the listeners and has RVDialogQueue remove the dialog.
 * AddTextInput() is optional and comes after construction; from then on HandleUpdate() feeds typed
 * characters and the on-screen keyboard's text into _fieldText, while _inputLbl shows as much of
 * its end as fits.
 */
#include "ui/RVDialog.h"

#include <algorithm>

#include "platform/Host.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/scene/Scene.h"
#include "ui/AppUtil.h"
#include "ui/KWSoundManager.h"
#include "ui/RVDialogQueue.h"

using platform::Color;

namespace {

constexpr float kBoxWidth = 200;
constexpr float kBoxHeight = 117;
// 20 above the bottom edge of the unstretched box: 20 - 58.5 = -38.5, measured from the box's
// centre.
constexpr float kButtonY = 20 - kBoxHeight / 2;
// Between the frame's edge and what stands inside it.
constexpr float kMargin = 6;
// The text field's white box grows with the text up to the frame's inner width, and no further.
constexpr float kFieldMaxWidth = kBoxWidth - 4 * kMargin;

// Where a word too long for a line (a file's path) may be broken.
bool breaksAfter(char32_t c) { return c == U'/' || c == U'\\' || c == U'-' || c == U'_' || c == U'.'; }

// Gives at least one part, an empty one for empty text, so callers may use element 0 unchecked.
// Empty parts are kept: "a,,b" gives "a", "" and "b".
std::vector<std::string> splitOn(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(sep, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

size_t codePoints(const std::string& s) { return platform::utf8Decode(s).size(); }

// Counts code points, not bytes, so the cut never falls inside a multi-byte character.
std::string firstCodePoints(const std::string& s, size_t n) {
    auto cps = platform::utf8Decode(s);
    if (cps.size() <= n) return s;
    cps.resize(n);
    return platform::utf8Encode(cps);
}

std::string withoutLastCodePoint(const std::string& s) {
    auto cps = platform::utf8Decode(s);
    if (!cps.empty()) cps.pop_back();
    return platform::utf8Encode(cps);
}

// Only the bytes of A to Z change, which leaves multi-byte UTF-8 characters and the length in
// bytes as they were.
std::string lowerAscii(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// Alpha is not compared, so a transparent black counts as black.
bool isBlack(const Color& c) { return c.r == 0 && c.g == 0 && c.b == 0; }

// Null while no scene is current; callers have to test it.
platform::Tweener* tweens() {
    auto* scene = platform::Scene::current();
    return scene ? &scene->tweens() : nullptr;
}

}  // namespace

RVDialog::RVDialog(const std::string& msg, const std::optional<std::string>& buttons, bool hasClose,
                   RVDlgEffect effect) {
    buildEffect(effect);

    _bg = std::make_shared<platform::NineSliceSprite>("KW_dialog_sliced", kBoxWidth, kBoxHeight, 0, 6, 0, 5);
    _bg->setAnchor(0.5f, 0.5f);
    bgHeight = _bg->height();
    addChild(_bg);

    _msg = msg;
    _msgLbl = platform::Label::create(_fontName, "");
    _msgLbl->setScale(_fontScale);
    _msgLbl->setAnchor(0.5f, 0.5f);
    _msgLbl->setAlignment(platform::Label::Align::Center);
    addChild(_msgLbl);
    wrapMessage();

    if (buttons) {
        auto pieces = splitOn(*buttons, ',');
        auto first = std::make_shared<RVButton>("KW_dialog_button");
        first->SignalRelease.add(this, &RVDialog::button1Clicked);
        first->setPosition(0, kButtonY);
        // The message moves up by one button's height to make room for the row below it.
        _msgLbl->setY(_msgLbl->y() + first->height());
        addChild(first);
        first->AddLabel(_fontName, pieces[0], Color{1, 1, 1, 1});
        if (first->label()) first->label()->setScale(_fontScale);
        _buttons.push_back(first);
        // Only exactly two captions give a second button. The pair then stands mirrored about the
        // middle, each shifted by half its width plus 4.
        if (pieces.size() == 2) {
            first->setX(-(first->width() / 2) - 4);
            auto second = std::make_shared<RVButton>("KW_dialog_button");
            second->SignalRelease.add(this, &RVDialog::button2Clicked);
            second->setY(kButtonY);
            addChild(second);
            second->AddLabel(_fontName, pieces[1], Color{1, 1, 1, 1});
            if (second->label()) second->label()->setScale(_fontScale);
            _buttons.push_back(second);
            second->setX(second->width() / 2 + 4);
        }
    }

    if (hasClose) {
        _closeButton = std::make_shared<RVButton>("menu_close");
        _closeButton->setPosition(kBoxWidth / 2 - _closeButton->width() / 2 + 8,
                                  kBoxHeight / 2 - _closeButton->height() / 2 + 6);
        _closeButton->SignalRelease.add(this, &RVDialog::closeButtonClicked);
        addChild(_closeButton);
    }
    // Needs the message's final position and all the buttons in place, since it shifts them to
    // match the new height.
    fitBox();
}

RVDialog::~RVDialog() {
    // A keyboard must never outlive the question it was opened for.
    closeKeyboard();
    // The chain works on a bare pointer to the caret, so it has to stop before _codeCursor is
    // released.
    if (_cursorBlink) _cursorBlink->stop();
    // Still true only if the dialog is destroyed without having left the stage; the scene's signal
    // would otherwise keep a pointer to a dead dialog.
    if (_subscribed)
        if (auto* scene = platform::Scene::current())
            scene->SignalEnterFrame.remove(this, &RVDialog::HandleUpdate);
}

void RVDialog::wrapMessage() {
    // 20 free on each side: 200 - 40 = 160 for the usual box.
    const float limit = _bg->width() - 40;
    // Measures lines without touching the visible label. The probe itself is unscaled, so its
    // width is multiplied by the message label's scale.
    platform::Label probe(_fontName, "");
    const auto width = [&](const std::string& line) {
        probe.setText(line);
        return probe.textWidth() * _msgLbl->scale();
    };
    // A space becomes a line feed before the word that would pass the limit. Only the line the word joins
    // is measured, so one long word does not push every later word onto a line of its own.
    const auto words = splitOn(_msg, ' ');
    std::string text = words[0];
    for (size_t i = 1; i < words.size(); ++i) {
        const size_t lineFeed = text.rfind('\n');
        const size_t lineStart = lineFeed == std::string::npos ? 0 : lineFeed + 1;
        const std::string& word = words[i];
        // A word may carry line feeds of its own; only the part before the first one joins the
        // current line, so only that part is measured.
        const bool fits = width(text.substr(lineStart) + " " + word.substr(0, word.find('\n'))) <= limit;
        // On a line that is still empty a new line feed would gain no room and only leave a blank
        // line, so the word stays there.
        text += (fits || lineStart == text.size()) ? " " : "\n";
        text += word;
    }
    // A word wider than a line on its own (a file's path) is broken, after a '/' where one falls in it.
    std::string wrapped;
    for (const std::string& whole : splitOn(text, '\n')) {
        std::vector<char32_t> rest = platform::utf8Decode(whole);
        const auto first = [&](size_t n) {
            return platform::utf8Encode(std::vector<char32_t>(rest.begin(), rest.begin() + long(n)));
        };
        // Works on code points so that a character is never split. A single character is left
        // alone even when it is wider than the limit.
        while (rest.size() > 1 && width(platform::utf8Encode(rest)) > limit) {
            // Starts at 1, so each pass removes at least one character and the loop ends.
            size_t fit = 1;
            while (fit < rest.size() && width(first(fit + 1)) <= limit) ++fit;
            size_t cut = fit;
            // Looks for a break character only in the second half of what fits, so that no line
            // gets very short. With fit = 20 it tries the 20th down to the 11th character; a '/'
            // at the 15th cuts there, and with none the cut stays at 20.
            for (size_t k = fit; k > fit / 2; --k)
                if (breaksAfter(rest[k - 1])) {
                    cut = k;
                    break;
                }
            wrapped += first(cut) + "\n";
            rest.erase(rest.begin(), rest.begin() + long(cut));
        }
        wrapped += platform::utf8Encode(rest) + "\n";
    }
    // Every line was given a line feed, including the last, which must not have one. There is
    // always at least one line, so the string is not empty here.
    wrapped.pop_back();
    _msgLbl->setText(wrapped);
}

void RVDialog::fitBox() {
    // A message taller than the room above the buttons grows the box as much downwards as upwards, so
    // that it stays inside the frame.
    const float top = _msgLbl->y() + _msgLbl->textHeight() * _msgLbl->scaleY() / 2;
    // The usual room ends at 58.5 - 6 = 52.5 above the centre. A message reaching 60 gives extra =
    // 7.5: the box becomes 117 + 15 = 132 high, the answer buttons go down 7.5 and the close
    // button up 7.5.
    const float extra = top - (kBoxHeight / 2 - kMargin);
    if (extra <= 0) return;
    _bg->setHeight(kBoxHeight + 2 * extra);
    bgHeight = _bg->height();
    for (const auto& b : _buttons) b->setY(b->y() - extra);
    if (_closeButton) _closeButton->setY(_closeButton->y() + extra);
}

// Picks one row of settings per effect, then fills the whole pool at once. An effect without a
// case returns early and leaves _particleSys and _pd null.
void RVDialog::buildEffect(RVDlgEffect effect) {
    struct Spec {
        int pool;
        const char* image;
        float lifetime, startScale, endScale;
        bool sine;
        // Speeds: sideways from -sx to sx, vertically from sy0 to sy1. r further down scales a
        // particle's speed into its starting place.
        float sx, sy0, sy1, accelY;
        bool spin;
        float r;
        const char* sound;
    };
    Spec s;
    switch (effect) {
        case RVDlgEffect::Confetti:
            s = {100, "confetti", 5, 0.5f, 0.5f, true, 130, -65, 162.5f, -130, false, 130, "confetti"};
            break;
        case RVDlgEffect::Splinters:
            s = {30, "splinter", 5, 1, 2, true, 200, -200, 200, -100, true, 200, "cratebreak"};
            break;
        case RVDlgEffect::Breakdown:
            s = {30, "smoke_particle", 2, 0.5f, 8, false, 130, -130, 130, 0, false, 130, "broken"};
            break;
        case RVDlgEffect::MakeItRain:
            s = {30, "coin", 5, 1, 2, true, 150, -150, 150, -75, true, 150, nullptr};
            break;
        default:
            return;
    }
    _particleSys = std::make_shared<KWParticleSystem>(s.pool);
    // Index 0 puts the particles behind the box, whatever is added later.
    addChildAt(_particleSys, 0);
    _pd = std::make_unique<KWParticleDefinition>(s.image);
    _pd->lifetime = s.lifetime;
    _pd->startScale = s.startScale;
    _pd->endScale = s.endScale;
    _pd->sinScaleY = s.sine;
    _pd->accelY = s.accelY;
    if (effect == RVDlgEffect::Breakdown) {
        _pd->startColor = {0.5f, 0.5f, 0.5f, 1};
        _pd->endColor = {0, 0, 0, 0};
    }
    if (s.spin) _pd->rotSpeed = 10;
    // Copied before the loop because the loop overwrites the element in _pd.
    const KWParticleDefinition coin = *_pd;
    const KWParticleDefinition bux("bux_single");
    static const Color kConfetti[] = {{0, 0, 1, 1},
                                      {0, 1, 1, 1},
                                      {0, 1, 0, 1},
                                      {1, 0, 1, 1},
                                      {1, 0, 0, 1},
                                      {1, 1, 1, 1},
                                      {1, 235.f / 255.f, 4.f / 255.f, 1}};
    for (int i = 0; i < s.pool; ++i) {
        // Every fifth particle, starting with the first, shows the other image: 6 of the 30.
        if (effect == RVDlgEffect::MakeItRain) _pd->element = (i % 5 == 0) ? bux.element : coin.element;
        if (effect == RVDlgEffect::Confetti) {
            const Color c = kConfetti[platform::randomRange(0, 7)];
            // The same colour at start and end, so a piece does not change colour as it falls.
            _pd->startColor = c;
            _pd->endColor = c;
        }
        _pd->speedX = platform::randomRange(-s.sx, s.sx);
        _pd->speedY = platform::randomRange(s.sy0, s.sy1);
        if (s.spin) _pd->rotation = platform::randomRange(0.0f, 360.0f);
        // The starting place follows from the speed, so faster particles begin further out. With r
        // = 130 and a sideways speed of 65, x is 65 * 100 / 130 = 50; a full 130 gives 100.
        _pd->x = _pd->speedX * 100 / s.r;
        _pd->y = _pd->speedY * 50 / s.r;
        _particleSys->AddParticle(*_pd);
    }
    if (s.sound) KWSoundManager::PlaySound(s.sound);
}

RVButton* RVDialog::ButtonWithIndex(int idx) const {
    if (idx < 0 || idx >= int(_buttons.size())) return nullptr;
    return _buttons[size_t(idx)].get();
}

// Goes through the virtual click handler, so an override sees the back key as well. A dialog
// without answer buttons ignores the key, even if it has a close button.
void RVDialog::HandleBackBtn() {
    if (!_buttons.empty()) button1Clicked(nullptr);
}

void RVDialog::button1Clicked(RVButton*) { answer(0); }
void RVDialog::button2Clicked(RVButton*) { answer(1); }
void RVDialog::closeButtonClicked(RVButton*) { answer(2); }

// The index is set before the signal because listeners get only the dialog and read the answer
// from it. _dismissed is set before it too, so a second tap, or a listener that answers again, has
// no effect. Removal comes last: the queue may let go of the dialog, and nothing here uses it
// afterwards.
void RVDialog::answer(int idx) {
    if (_dismissed) return;
    buttonIdx = idx;
    _dismissed = true;
    SignalSelection.raise(this);
    RVDialogQueue::removeDialog(this);
}

// ---- stage

void RVDialog::onAddedToStage() {
    if (auto* scene = platform::Scene::current()) {
        scene->touches().addSingleTouchTarget(this);
        // Keeps HandleUpdate() from being registered twice, which would handle each frame's typing
        // twice.
        if (!_subscribed) {
            scene->SignalEnterFrame.add(this, &RVDialog::HandleUpdate);
            _subscribed = true;
        }
    }
    Container::onAddedToStage();
}

void RVDialog::onRemovedFromStage() {
    if (hasTextField()) {
        AppUtil::SetImmersive();
        if (_cursorBlink) _cursorBlink->stop();
    }
    closeKeyboard();
    if (auto* scene = platform::Scene::current()) {
        scene->touches().removeSingleTouchTarget(this);
        if (_subscribed) scene->SignalEnterFrame.remove(this, &RVDialog::HandleUpdate);
    }
    // Cleared so that the destructor does not unsubscribe again and a later return to the stage
    // subscribes anew.
    _subscribed = false;
    SignalRemovedFromStage.raise(this);
    Container::onRemovedFromStage();
}

// ---- text field

void RVDialog::AddTextInput(const std::optional<std::string>& defaultText, const std::string& prefix,
                            int charLimit, bool isMultiline) {
    // The message now hangs from its top edge at y = 40, so its height decides where the field's
    // row goes.
    _msgLbl->setAnchorY(1);
    _msgLbl->setY(40);
    multiline = isMultiline;
    // Zero or a negative limit keeps the default of 42.
    if (charLimit > 0) _inputCharLimit = charLimit;
    lblPrefix = prefix;

    const Color clear{0, 0, 0, 0};
    // From here on hasTextField() is true, which switches on the typing code in HandleUpdate() and
    // the keyboard in HandlePopInEnd().
    _inputLbl = std::make_shared<RVLabel>(prefix, Color{0, 0, 0, 1}, clear, true);
    _fieldText = _inputLbl->text();
    // Placeholder and caret share one label; HandleUpdate() turns the grey text into a black bar
    // once the field holds text.
    if (defaultText)
        _codeCursor = std::make_shared<RVLabel>(*defaultText, Color{0.5f, 0.5f, 0.5f, 1}, clear, true);
    else
        _codeCursor = std::make_shared<RVLabel>("|", Color{0, 0, 0, 1}, clear, true);
    _codeCursor->setX(_inputLbl->textWidth());
    startBlink();

    inputbg = std::make_shared<RVButton>("white_pixel", std::nullopt, std::nullopt);
    inputbg->sprite()->setWidth(75);
    inputbg->sprite()->setHeight(10);
    inputbg->setAlpha(0.9f);

    // 10 below the message: with a height of 20 at scale 1, 40 - 20 - 10 = 10.
    const float rowY = _msgLbl->y() - _msgLbl->textHeight() * _msgLbl->scaleY() - 10;
    _codeCursor->setY(rowY);
    _inputLbl->setY(rowY);
    inputbg->setY(rowY);

    inputbg->SignalRelease.add(this, &RVDialog::HandleFieldTap);
    // The white box is added first so that the text and the caret are drawn over it.
    addChild(inputbg);
    addChild(_inputLbl);
    addChild(_codeCursor);
}

void RVDialog::startBlink() {
    auto* tw = tweens();
    // Without a scene the caret simply does not blink, and _cursorBlink stays null; the places
    // that stop it test for that.
    if (!tw || !_codeCursor) return;
    _cursorBlink = tw->chain();
    RVLabel* caret = _codeCursor.get();
    platform::TweenOptions linear;
    linear.easing = platform::Easing::Linear;
    _cursorBlink->then(caret, platform::TweenProperty::Alpha, 0, 0.3f, linear)
        .then(caret, platform::TweenProperty::Alpha, 1, 0.3f, linear)
        .repeat(platform::TweenChain::Repeat::Restart, -1);
    _cursorBlink->start();
}

std::string RVDialog::fieldText() const { return _fieldText; }

void RVDialog::setFieldText(const std::string& typed) {
    _fieldText = platform::toUpper(lblPrefix + KWUtils::filterString(typed, lblFilter));
    // The end of a text too wide for the box, where the caret stands.
    std::vector<char32_t> shown = platform::utf8Decode(_fieldText);
    _inputLbl->setText(_fieldText);
    // Characters leave from the front until the rest fits in 176 - 2 = 174. The 2 is what
    // HandleUpdate() adds to the text's width for the box, which thus stays within 176. Only the
    // label is shortened; _fieldText keeps everything.
    while (!shown.empty() && _inputLbl->textWidth() > kFieldMaxWidth - 2) {
        shown.erase(shown.begin());
        _inputLbl->setText(platform::utf8Encode(shown));
    }
}

std::string RVDialog::inputText() const {
    if (!_inputLbl) return {};
    std::string text = lowerAscii(_fieldText);
    // The length test avoids the exception substr() throws when its start lies past the end.
    return text.size() >= lblPrefix.size() ? text.substr(lblPrefix.size()) : std::string();
}

void RVDialog::openKeyboard() {
    if (!TouchScreenKeyboard::isHandheld()) return;
    _touchKeyboard = TouchScreenKeyboard::Open(KWUtils::filterString(fieldText(), lblFilter));
}

// May be called repeatedly: the handle is dropped after closing, so leaving the stage and then
// being destroyed closes the keyboard once.
void RVDialog::closeKeyboard() {
    if (_touchKeyboard) {
        _touchKeyboard->close();
        _touchKeyboard.reset();
    }
}

void RVDialog::HandlePopInEnd() {
    // Only a dialog still shown asks for typing; one already answered or taken off must not.
    if (hasTextField() && onStage() && !_dismissed) openKeyboard();
    SignalDisplay.raise(this);
}

void RVDialog::HandleFieldTap(RVButton*) {
    // A tap while the keyboard is still in use must not open a second one.
    if (_touchKeyboard && _touchKeyboard->active && !_touchKeyboard->done) return;
    openKeyboard();
}

void RVDialog::HandleUpdate() {
    if (!hasTextField()) return;
    const std::string body = [&] {
        std::string t = fieldText();
        // The prefix is not the player's to edit, so it is cut off before typing is applied. The
        // min() keeps substr() in range.
        return t.substr(std::min(t.size(), lblPrefix.size()));
    }();
    std::string text = body;

    if (auto* host = platform::services().host) {
        for (char c : host->input().typed) {
            if (c == '\b') {
                if (!text.empty()) {
                    text = KWUtils::filterString(withoutLastCodePoint(text), lblFilter);
                }
            } else if (c == '\n') {
                // A line feed neither enters the text nor answers the dialog.
                continue;
            } else {
                if (!KWUtils::typedCharAllowed(c)) continue;
                // The limit counts code points without the prefix. It is tested per character, so
                // a backspace later in the same frame still works.
                if (int(codePoints(text)) >= _inputCharLimit) continue;
                text = KWUtils::filterString(text + c, lblFilter);
            }
        }
        if (text != body) setFieldText(text);
    }

    if (_touchKeyboard) {
        // The keyboard's text replaces the whole field each frame. It is read before the handle is
        // dropped below, so what was entered in the closing frame is kept.
        setFieldText(firstCodePoints(_touchKeyboard->text, size_t(_inputCharLimit)));
        if (_touchKeyboard->done || !_touchKeyboard->active) _touchKeyboard.reset();
    }

    const std::string shown = fieldText();
    if (!shown.empty() && !isBlack(_codeCursor->color())) {
        _codeCursor->setText("|");
        _codeCursor->setColor({0, 0, 0, 1});
    }
    _codeCursor->setX(_inputLbl->textWidth() / 2);
    // The box only grows; deleting text does not shrink it again.
    if (_inputLbl->textWidth() > inputbg->sprite()->width())
        inputbg->sprite()->setWidth(_inputLbl->textWidth() + 2);

    // Only where an on-screen keyboard opens does the dialog glide up to make room for it, and never so far
    // that its top edge leaves the screen.
    auto* scene = platform::Scene::current();
    if (scene && TouchScreenKeyboard::isHandheld()) {
        const float half = scene->screen().halfHeight();
        // With half a screen of 160 and a box 117 high this is min(80, 101.5) = 80; a box 200 high
        // gets min(80, 60) = 60, which puts its top edge exactly at the screen's.
        const float target = std::min(half / 2, half - bgHeight / 2);
        // Covers a quarter of the remaining way each frame: towards 80 from 0 it goes to 20, 35,
        // then 46.25, slowing as it gets near.
        setY(y() + (target - y()) * 0.25f);
    }
}

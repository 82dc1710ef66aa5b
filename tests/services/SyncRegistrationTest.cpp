/*
 * Exercises the ways KWSync ties this device to a registered player: an e-mail address, a code, a
 * refresh of the player's details and a switch to another identity. The callbacks from
 * onRegister(), onCode() and onDetails() append to lists, so a test sees both what a caller was
 * told and how many times. The e-mail and code requests need a player who has an id and is not
 * registered yet, and a client that is not busy, so tests lower the flag again between codes.
 * Replies and time limits take effect as frames are stepped.
 */
#include "ServicesWorld.h"

namespace {

class SyncRegistration : public ServicesWorld {
protected:
    // Id, salt and email are all empty when a request is refused. A Verified reply brings the id
    // alone; a code that belongs to another identity brings all three, which is what
    // switchRegisteredPlayer() takes.
    struct CodeAnswer {
        bool ok;
        std::optional<std::string> id, salt, email;
    };
    std::vector<std::pair<bool, bool>> registerAnswers;
    std::vector<CodeAnswer> codeAnswers;
    std::vector<bool> detailAnswers;

    KWSync::RegisterCallback onRegister() {
        return [this](bool ok, bool newDevice) { registerAnswers.emplace_back(ok, newDevice); };
    }
    KWSync::CodeCallback onCode() {
        return [this](bool ok, const std::optional<std::string>& id, const std::optional<std::string>& salt,
                      const std::optional<std::string>& email) {
            codeAnswers.push_back({ok, id, salt, email});
        };
    }
    KWSync::DetailsCallback onDetails() {
        return [this](bool ok) { detailAnswers.push_back(ok); };
    }

    // A details reply signed for the salt of the request (taken from its address).
    void serveDetails(const std::string& registered, const std::string& email, const std::string& version,
                      bool numbers = false) {
        services.web.respond(std::string(Host) + "/player_details/", [=, this](platform::WebRequest& r) {
            const std::string salt = segments(r.url, std::string(Host) + "/player_details/").at(2);
            const std::string h =
                md5("p42" + registered + email + "0" + version + salt + "ps9" + ServiceSalt);
            // With numbers set, registered and saveVersion are written bare, as 1 in place of "1",
            // while the digest still covers their text.
            const auto q = [numbers](const std::string& v) { return numbers ? v : "\"" + v + "\""; };
            r.status = 200;
            r.body = R"({"success":"ok","player":{"player_id":"p42","registered":)" + q(registered) +
                     R"(,"email":")" + email + R"(","blacklisted":"0","saveVersion":)" + q(version) +
                     R"(,"h":")" + h + "\"}}";
        });
    }
};

TEST_F(SyncRegistration, EmailRegistrationIsAFormPostSignedWithTheAddress) {
    giveIdentity("p42", "ps9", false);
    KWSync::startInstanceIfNeeded();
    // Taken before the call because the answered request leaves the client with a new salt, as the
    // last line checks.
    const std::string salt = KWSync::instance->salt();
    services.web.reply(std::string(Host) + "/register_email/", 200, R"({"success":"NewDevice"})");
    KWSync::registerEmail("ann@example.com", onRegister());
    ASSERT_EQ(services.web.requests().size(), 1u);
    const auto& req = *services.web.requests()[0];
    EXPECT_EQ(req.method, platform::WebRequest::Method::Post);
    // The address is covered by the digest but travels in the form fields, so it does not show in
    // the URL.
    EXPECT_EQ(req.url, std::string(Host) + "/register_email/vk/p42/" + salt + "/" +
                           md5("vk/p42/" + salt + "ann@example.com" + "ps9" + ServiceSalt));
    EXPECT_EQ(req.fields, (platform::FormFields{{"email", "ann@example.com"}, {"promote", "1"}}));
    frames();
    ASSERT_EQ(registerAnswers.size(), 1u);
    EXPECT_EQ(registerAnswers[0], std::make_pair(true, true));
    EXPECT_FALSE(KWSync::instance->running());
    EXPECT_NE(KWSync::instance->salt(), salt);
}

TEST_F(SyncRegistration, EmailRegistrationOutcomes) {
    giveIdentity("p42", "ps9", false);
    // Success decides the answer, even with an error beside it, and NewDevice alone sets the
    // second value. A status of 500 fails despite a good body.
    const std::vector<std::tuple<int, std::string, std::pair<bool, bool>>> cases = {
        {200, R"({"success":"NewDevice"})", {true, true}},
        {200, R"({"success":"Sent"})", {true, false}},
        {200, R"({"error":"bad address"})", {false, false}},
        {200, R"({"success":"Sent","error":"also"})", {true, false}},
        {200, R"({})", {false, false}},
        {200, "<html>", {false, false}},
        {500, R"({"success":"NewDevice"})", {false, false}},
    };
    for (const auto& [status, body, expected] : cases) {
        registerAnswers.clear();
        services.web.clearRules();
        services.web.reply(std::string(Host) + "/register_email/", status, body);
        KWSync::registerEmail("ann@example.com", onRegister());
        frames();
        ASSERT_EQ(registerAnswers.size(), 1u) << body;
        EXPECT_EQ(registerAnswers[0], expected) << body;
        // None of these outcomes may leave the client busy or the player registered, or the next
        // round would be refused before sending.
        EXPECT_FALSE(KWSync::instance->running()) << body;
    }
}

TEST_F(SyncRegistration, RequestsThatCannotStartFailAtOnce) {
    // No id, registered, or busy with a version check: nothing is sent.
    KWSync::registerEmail("a@b.c", onRegister());
    KWSync::registerCode("abc", onCode());
    KWSync::getUpdatePlayerDetails(onDetails());
    giveIdentity("p42", "ps9", true);
    KWSync::registerEmail("a@b.c", onRegister());
    KWSync::registerCode("abc", onCode());
    EXPECT_TRUE(services.web.requests().empty());
    KWSync::getSaveIfNeeded();  // busy from here on
    KWSync::getUpdatePlayerDetails(onDetails());
    // Lowered after the version check was sent, because that check needs a registered player. From
    // here a busy client is the remaining reason to refuse.
    RVPlayer::playerRegistered = false;
    KWSync::registerEmail("a@b.c", onRegister());
    KWSync::registerCode("abc", onCode());
    EXPECT_EQ(services.web.requests().size(), 1u);
    // Three refusals: no id, already registered, busy. The details request has two, as it was not
    // tried on the registered idle client.
    EXPECT_EQ(registerAnswers, (std::vector<std::pair<bool, bool>>(3, {false, false})));
    ASSERT_EQ(codeAnswers.size(), 3u);
    for (const auto& a : codeAnswers) EXPECT_TRUE(!a.ok && !a.id && !a.salt && !a.email);
    EXPECT_EQ(detailAnswers, std::vector<bool>({false, false}));
}

TEST_F(SyncRegistration, ACodeIsOneEscapedUnsignedSegment) {
    giveIdentity("p42", "ps9", false);
    KWSync::registerCode("ab/c?d#e f", onCode());
    ASSERT_EQ(services.web.requests().size(), 1u);
    // Game id, player id and code, with no salt or digest after them. The slash becomes %2F, the
    // question mark %3F, the hash %23 and the space %20.
    EXPECT_EQ(urls()[0], std::string(Host) + "/verify_device/vk/p42/ab%2Fc%3Fd%23e%20f");
}

TEST_F(SyncRegistration, AnAcceptedCodeRegistersTheDeviceBeforeTheCallerHears) {
    giveIdentity("p42", "ps9", false);
    services.web.replyOnce(std::string(Host) + "/verify_device/", 200,
                           R"({"success":"Verified","player_email":"a@b.c"})");
    KWSync::registerCode("123456", onCode());
    frames();
    ASSERT_EQ(codeAnswers.size(), 1u);
    EXPECT_TRUE(codeAnswers[0].ok);
    EXPECT_EQ(codeAnswers[0].id, "p42");
    // The identity stays the same, so there is no salt or address to hand over; the address has
    // gone straight to RVPlayer.
    EXPECT_FALSE(codeAnswers[0].salt);
    EXPECT_FALSE(codeAnswers[0].email);
    EXPECT_TRUE(RVPlayer::playerRegistered);
    EXPECT_EQ(RVPlayer::playerEmail(), "a@b.c");
    EXPECT_NE(services.prefs.getString(RVPlayer::SaveKey).find("a@b.c"), std::string::npos);

    // Another identity owns the address: nothing changes here until the caller switches to it.
    RVPlayer::playerRegistered = false;
    RVPlayer::setPlayerEmail(std::string("before@b.c"));
    services.web.replyOnce(
        std::string(Host) + "/verify_device/", 200,
        R"({"success":"NewDevice","player_id":"p9","player_ss":"s9","player_email":"z@b.c"})");
    KWSync::registerCode("654321", onCode());
    frames();
    ASSERT_EQ(codeAnswers.size(), 2u);
    EXPECT_TRUE(codeAnswers[1].ok);
    EXPECT_EQ(codeAnswers[1].id, "p9");
    EXPECT_EQ(codeAnswers[1].salt, "s9");
    EXPECT_EQ(codeAnswers[1].email, "z@b.c");
    EXPECT_EQ(RVPlayer::playerID(), "p42");
    EXPECT_FALSE(RVPlayer::playerRegistered);
    EXPECT_EQ(RVPlayer::playerEmail(), "before@b.c");

    // A "NewDevice" naming this device's own id registers it.
    services.web.replyOnce(
        std::string(Host) + "/verify_device/", 200,
        R"({"success":"NewDevice","player_id":"p42","player_ss":"ps9","player_email":"me@b.c"})");
    KWSync::registerCode("111111", onCode());
    frames();
    ASSERT_EQ(codeAnswers.size(), 3u);
    EXPECT_EQ(codeAnswers[2].id, "p42");
    EXPECT_TRUE(RVPlayer::playerRegistered);
    EXPECT_EQ(RVPlayer::playerEmail(), "me@b.c");

    // Without this the code would be refused unsent, and the error reply would not be tested.
    RVPlayer::playerRegistered = false;
    services.web.replyOnce(std::string(Host) + "/verify_device/", 200, R"({"error":"expired"})");
    KWSync::registerCode("000000", onCode());
    frames();
    ASSERT_EQ(codeAnswers.size(), 4u);
    EXPECT_FALSE(codeAnswers[3].ok);
    EXPECT_FALSE(RVPlayer::playerRegistered);
}

TEST_F(SyncRegistration, AnUnansweredCodeFailsAfterTenSecondsAndALateReplyIsIgnored) {
    giveIdentity("p42", "ps9", false);
    KWSync::startInstanceIfNeeded();
    const std::string salt = KWSync::instance->salt();
    KWSync::registerCode("123456", onCode());  // no rule: the request stays pending
    // At 60 frames a second this is nine seconds, just inside the limit; the 120 frames below
    // bring it to eleven.
    frames(9 * 60);
    EXPECT_TRUE(codeAnswers.empty());
    EXPECT_TRUE(KWSync::instance->running());
    frames(2 * 60);
    ASSERT_EQ(codeAnswers.size(), 1u);
    EXPECT_FALSE(codeAnswers[0].ok);
    EXPECT_FALSE(KWSync::instance->running());
    // An unanswered request keeps its salt, unlike the answered e-mail registration above, which
    // renews it.
    EXPECT_EQ(KWSync::instance->salt(), salt);
    const auto req = services.web.requests()[0];
    EXPECT_TRUE(req->cancelled);
    // A Verified reply would register the device if it were still heard, so the flag below shows
    // that it was dropped.
    services.web.complete(req, 200, R"({"success":"Verified"})");
    frames();
    EXPECT_EQ(codeAnswers.size(), 1u);
    EXPECT_FALSE(RVPlayer::playerRegistered);

    // The e-mail registration keeps the same budget.
    KWSync::registerEmail("a@b.c", onRegister());
    frames(11 * 60);
    EXPECT_EQ(registerAnswers, (std::vector<std::pair<bool, bool>>{{false, false}}));
    EXPECT_FALSE(KWSync::instance->running());
}

TEST_F(SyncRegistration, TwoRegisterSegmentsInOneLinkSendTheFirstCodeOnly) {
    giveIdentity("p42", "ps9", false);
    EXPECT_EQ(RVGame::RegistrationCodes("railvane://x/register/111/register/222"),
              (std::vector<std::string>{"111", "222"}));
    EXPECT_TRUE(RVGame::RegistrationCodes("railvane://x/register").empty());
    EXPECT_TRUE(RVGame::RegistrationCodes("not a link").empty());
    // No rule answers the first code, so it stays pending and the client is busy when the second
    // is tried. The single failed answer is the second one's.
    for (const auto& code : RVGame::RegistrationCodes("railvane://x/register/111/register/222"))
        KWSync::registerCode(code, onCode());
    ASSERT_EQ(services.web.requests().size(), 1u);
    EXPECT_EQ(segments(urls()[0], std::string(Host) + "/verify_device/").back(), "111");
    ASSERT_EQ(codeAnswers.size(), 1u);
    EXPECT_FALSE(codeAnswers[0].ok);
}

TEST_F(SyncRegistration, DetailsSetTheFlagAndOnlyAnUnregisteredPlayerTakesTheVersion) {
    giveIdentity("p42", "ps9", false);
    RVPlayer::setPlayerEmail(std::string("old@b.c"));
    struct Case {
        bool registeredBefore;
        std::string registered, email, version;
        bool registeredAfter;
        std::optional<int> storedVersion;  // none: untouched
        std::string emailAfter;
    };
    // The flag is settled first, and the version is stored if the player is then unregistered: row
    // one turns registered and leaves 7 unstored, row two turns unregistered and stores 8. The
    // text "maybe" leaves the flag as it was, and an empty email keeps the old address, so the
    // rows depend on their order: the address from row one carries through to the last. The spaces
    // around -3 are ignored.
    const std::vector<Case> cases = {
        {false, "1", "new@b.c", "7", true, std::nullopt, "new@b.c"},
        {true, "0", "", "8", false, 8, "new@b.c"},
        {false, "maybe", "", " -3 ", false, -3, "new@b.c"},
        {true, "maybe", "", "9", true, std::nullopt, "new@b.c"},
    };
    for (const auto& c : cases) {
        // Removed so that a key found afterwards was written in this round.
        services.prefs.deleteKey("KWSync_RVBLOCK_version");
        RVPlayer::playerRegistered = c.registeredBefore;
        detailAnswers.clear();
        services.web.clearRules();
        serveDetails(c.registered, c.email, c.version);
        KWSync::getUpdatePlayerDetails(onDetails());
        frames();
        EXPECT_EQ(detailAnswers, std::vector<bool>{true}) << c.registered;
        EXPECT_EQ(RVPlayer::playerRegistered, c.registeredAfter) << c.registered;
        EXPECT_EQ(RVPlayer::playerEmail(), c.emailAfter);
        if (!c.storedVersion)
            EXPECT_FALSE(services.prefs.hasKey("KWSync_RVBLOCK_version")) << c.registered;
        else
            EXPECT_EQ(KWSync::saveVersion(), *c.storedVersion) << c.registered;
    }
}

TEST_F(SyncRegistration, DetailsThatFailVerificationChangeNothing) {
    giveIdentity("p42", "ps9", false);
    // Numbers in place of strings count as empty texts, so the digest no longer matches.
    serveDetails("1", "n@b.c", "7", true);
    KWSync::getUpdatePlayerDetails(onDetails());
    frames();
    services.web.clearRules();
    services.web.reply(std::string(Host) + "/player_details/", 200, R"({"success":"ok"})");
    KWSync::getUpdatePlayerDetails(onDetails());
    frames();
    services.web.clearRules();
    services.web.reply(std::string(Host) + "/player_details/", 500, "");
    KWSync::getUpdatePlayerDetails(onDetails());
    frames();
    EXPECT_EQ(detailAnswers, std::vector<bool>({false, false, false}));
    EXPECT_FALSE(RVPlayer::playerRegistered);
    EXPECT_FALSE(RVPlayer::playerEmail());
    EXPECT_FALSE(KWSync::instance->running());
}

TEST_F(SyncRegistration, SwitchingToARegisteredIdentityForgetsTheVersionAndChecks) {
    giveIdentity("p42", "ps9", false);
    services.prefs.setInt("KWSync_RVBLOCK_version", 12);
    KWSync::switchRegisteredPlayer(std::string("p9"), std::string("s9"), std::string("z@b.c"), true, true);
    EXPECT_EQ(RVPlayer::playerID(), "p9");
    EXPECT_EQ(RVPlayer::playerSalt(), "s9");
    EXPECT_TRUE(RVPlayer::playerRegistered);
    // Version 12 belonged to the save of p42. Were it kept and p9 also at 12, the check would see
    // no difference and the save of p9 would not be pulled.
    EXPECT_FALSE(services.prefs.hasKey("KWSync_RVBLOCK_version"));
    EXPECT_NE(services.prefs.getString(RVPlayer::SaveKey).find("p9"), std::string::npos);
    ASSERT_EQ(services.web.requests().size(), 1u);
    EXPECT_EQ(segments(urls()[0], std::string(Host) + "/sync/current_version/").at(1), "p9");

    services.prefs.setInt("KWSync_RVBLOCK_version", 3);
    // With both flags false the stored version stays and no check is sent: the request count is
    // still the one from the first switch.
    KWSync::switchRegisteredPlayer(std::string("p8"), std::string("s8"), std::nullopt, false, false);
    EXPECT_EQ(KWSync::saveVersion(), 3);
    EXPECT_EQ(services.web.requests().size(), 1u);
}

}  // namespace

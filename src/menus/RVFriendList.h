#pragma once
#include <memory>
#include <string>

#include "platform/scene/Geometry.h"
#include "ui/RVMenu.h"
#include "ui/RVScreenId.h"

class RVButton;
class RVDialog;
class RVList;
class RVListItem;
class RVPartsInfo;
namespace platform {
class Label;
class NineSliceSprite;
}  // namespace platform

// What the friend list is opened for: with a part, gifting it to the tapped friend.
struct RVFriendListParams {
    static constexpr RVScreenId id = RVScreenId::FriendList;
    std::shared_ptr<RVPartsInfo> giftingPart;
};

// The player's friends by friend code: share the own code, add, rename and delete friends, and in
// gifting mode send a part to the tapped friend.
class RVFriendList : public RVMenu {
public:
    explicit RVFriendList(const RVFriendListParams& params = {});
    ~RVFriendList() override;

    void drawItem(RVListItem* listItem);
    void itemClicked(RVListItem* listItem, platform::Vec2 tapPos);
    void HandleEditBtn(RVButton* btn);
    void HandleEditSave(RVButton* btn);
    void HandleEditFriendDlg(RVDialog* dlg);
    void AddFriend1(RVDialog* dlg);
    void AddFriend2(RVDialog* dlg);
    void SendGift(const std::string& fID);
    void HandleGiftSent(bool success);
    void HandlePartSent(RVDialog* dlg);
    void Reload();

    // The text the own-code row shares.
    static std::string InviteText();
    // The own-code row: the player's friend code, or where it comes from while the gift service is off.
    static std::string ownCodeText();

    std::shared_ptr<RVList> _list;
    std::shared_ptr<platform::NineSliceSprite> _titleBar;
    std::shared_ptr<platform::Label> _title;
    std::shared_ptr<RVPartsInfo> _giftingPart;

    // The rows under the title bar, each friend's edit button against the right edge.
    void layoutScreen(const platform::ScreenSize& size) override;

private:
    std::shared_ptr<RVList> buildList();
    bool _awaitingGift = false;
    std::shared_ptr<RVDialog> _sendingDlg;  // up while a part is on its way
};

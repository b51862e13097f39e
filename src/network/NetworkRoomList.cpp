/*
 * Asks the session for the rooms of one category, pages the answer over the slots and takes a
 * chosen room through the password window to a join request. Requests and answers meet in asked_:
 * Ask queues an entry, OnListReply takes the oldest and hands the text to the first-load or the
 * refresh path. Both end in Configure, which draws the page dataIndex of networkData. listing_
 * gates the refresh timer and the acceptance of answers, so opening, closing and reopening the
 * window must keep it right. Windows follow one another through close callbacks.
 */
#include "network/NetworkRoomList.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"

#include <algorithm>

#include "arena/Map.hpp"
#include "core/StaticComponents.hpp"
#include "network/NetworkClient.hpp"
#include "network/NetworkNames.hpp"
#include "network/NetworkRoomSlot.hpp"
#include "network/NetworkServerChoice.hpp"
#include "network/RoomCompatibility.hpp"
#include "network/AliveCallback.hpp"
#include "network/MatchLog.hpp"

namespace arena {
namespace {

// Null when the registry or its map list is absent, or when the list gives no map for the room;
// Join refuses such a room.
const Map* MapOf(const RoomProps& room) {
    const StaticComponents* s = StaticComponents::instance;
    return s && s->mapList ? s->mapList->GetData(room.roomMap) : nullptr;
}

/// Password limits of the password window.
const CustomInputSettings kPasswordInput{5, 3};

}  // namespace

// An assigned client wins over the registry's. The result can be null, so callers check it.
NetworkClient* NetworkRoomList::Client() const {
    if (client) return client;
    StaticComponents* s = StaticComponents::instance;
    return s ? s->networkClient : nullptr;
}

void NetworkRoomList::Open() {
    NetworkClient* c = Client();
    if (!c) return;
    if (!c->IsConnected()) {
        // Open stops here and runs again once connected; that second run passes the connection
        // check and reaches the window.
        if (serverChoice) serverChoice->ConnectOnFirstServer(IfAlive(this, [](NetworkRoomList& self) { self.Open(); }));
        return;
    }
    if (window) window->Open([this] { RequestData("Open"); });
    else RequestData("Open");
}

void NetworkRoomList::Close() { Close({}); }

void NetworkRoomList::Close(std::function<void()> onClose) {
    // Cleared before the window starts closing, so Update stops asking and an answer arriving
    // meanwhile is dropped.
    listing_ = false;
    if (window) window->Close(std::move(onClose));
    else if (onClose) onClose();
}

// The category and listing_ are set before Ask because GetRoomData answers at once when not
// connected, and OnListReply tests both. The category buttons stay off until OnRoomData has drawn
// the answer.
void NetworkRoomList::RequestData(const std::string& param) {
    category = param;
    listing_ = true;
    arrowButton.Set(false);
    menuButton.Set(false);
    EmptySlots();
    Ask(false);
}

void NetworkRoomList::Ask(bool refresh) {
    NetworkClient* c = Client();
    if (!c) return;
    sinceRequest_ = 0.0f;
    // Answers lost on the way would pile up here: a few at most are remembered.
    if (asked_.size() >= 8) asked_.pop_front();
    // Queued before the call: an immediate answer must already find its entry.
    asked_.push_back(Asked{category, refresh});
    c->GetRoomData(category, IfAliveText(this, [](NetworkRoomList& self, const std::string& text) {
                       self.OnListReply(text);
                   }));
}

// Answers are matched by order alone. Ask for "Open", then "Private": the first answer takes the
// "Open" entry and is dropped because the category has changed; the second is drawn.
void NetworkRoomList::OnListReply(const std::string& text) {
    if (asked_.empty()) {
        engine::Debug::LogWarning("room list: an answer nobody asked for was dropped");
        return;
    }
    const Asked asked = asked_.front();
    asked_.pop_front();
    // An answer for a tab left since, or for a list closed since, changes nothing.
    if (asked.category != category || !listing_) return;
    if (asked.refresh)
        OnRefreshData(text);
    else
        OnRoomData(text);
}

// The answer to a player's request starts again at page 1. Empty or unreadable text leaves no
// rooms, whereas an unreadable refresh keeps the old ones.
void NetworkRoomList::OnRoomData(const std::string& text) {
    shownText_ = text;
    dataIndex = 1;
    networkData.clear();
    if (!text.empty())
        if (auto rooms = RoomProps::ListFromJsonText(text)) networkData = std::move(*rooms);
    Configure();
    menuButton.Set(true);
}

void NetworkRoomList::Update() {
    if (!listing_ || category.empty() || refreshSeconds <= 0.0f) return;
    // With the default of 3 seconds the next request goes out after 3 seconds, or after 12 while
    // an answer is still due.
    sinceRequest_ += engine::Time::unscaledDeltaTime();
    // While a request is unanswered the list is asked again only after a long silence (a lost answer).
    if (sinceRequest_ < (asked_.empty() ? refreshSeconds : refreshSeconds * 4.0f)) return;
    NetworkClient* c = Client();
    // Without a connection GetRoomData would answer with empty text, and the refresh would wipe
    // the rooms shown.
    if (!c || !c->IsConnected()) return;
    // The slots keep what they show until an answer differs, so nothing flickers.
    Ask(true);
}

void NetworkRoomList::OnRefreshData(const std::string& text) {
    if (text == shownText_) return;
    std::vector<RoomProps> rooms;
    if (!text.empty()) {
        auto read = RoomProps::ListFromJsonText(text);
        if (!read) {
            engine::Debug::LogWarning("room list refresh: unreadable answer dropped, the list shown stays");
            return;
        }
        rooms = std::move(*read);
    }
    shownText_ = text;
    // Stored before the page is clamped, since LastPage counts networkData. With 10 slots, a fall
    // from 25 rooms to 12 moves a player on page 3 to page 2.
    networkData = std::move(rooms);
    // The page the player is on stays, unless it no longer exists.
    dataIndex = std::clamp(dataIndex, 1, LastPage());
    Configure();
}

// Shows the window again without a new request; the timer starts from zero, so the next refresh
// comes a full interval later.
void NetworkRoomList::Reopen() {
    if (!window) return;
    window->Open({});
    listing_ = true;
    sinceRequest_ = 0.0f;
}

void NetworkRoomList::EmptySlots() {
    for (NetworkRoomSlot* s : slotData)
        if (s) s->Empty();
}

int NetworkRoomList::LastPage() const {
    const size_t n = slotData.size();
    // Also keeps the division below from dividing by zero when there are no slots.
    if (n == 0 || networkData.empty()) return 1;
    // Rounds up: with 10 slots, 20 rooms give 29 / 10 = 2 pages and 21 rooms give 30 / 10 = 3.
    return static_cast<int>((networkData.size() + n - 1) / n);
}

void NetworkRoomList::Configure() {
    const size_t n = slotData.size();
    for (size_t i = 0; i < n; ++i) {
        NetworkRoomSlot* slot = slotData[i];
        if (!slot) continue;
        // Pages count from 1: slot 3 of page 2 with 10 slots shows room 13, counted from 0.
        const size_t index = i + n * static_cast<size_t>(dataIndex - 1);
        if (index < networkData.size()) slot->Configure({networkData[index], MapOf(networkData[index])});
        else slot->Empty();
    }
    arrowButton.Set(networkData.size() > n);
}

void NetworkRoomList::ChangeSlot(bool right) {
    const size_t n = slotData.size();
    // With 25 rooms and 10 slots, page 2 goes on to 3 as 20 < 25, while page 3 wraps to 1 as 30 is
    // not below 25.
    if (right) dataIndex = static_cast<size_t>(dataIndex) * n < networkData.size() ? dataIndex + 1 : 1;
    else dataIndex = dataIndex <= 1 ? LastPage() : dataIndex - 1;
    Configure();
}

void NetworkRoomList::SelectSlot(int id) {
    const size_t n = slotData.size();
    if (id < 0 || static_cast<size_t>(id) >= n) return;
    const size_t index = static_cast<size_t>(id) + n * static_cast<size_t>(dataIndex - 1);
    // An unfilled slot on the last page has no room behind it.
    if (index >= networkData.size()) return;
    // A copy, because the password window, Join and a retry after a refusal use it later, when
    // networkData may have been replaced.
    roomProps = networkData[index];
    Close([this] {
        if (roomProps.HasPassword()) OpenPassword();
        else Join("");
    });
}

void NetworkRoomList::OpenPassword() {
    if (!notice) return;
    notice->ConfigureTittle("Password");
    notice->ConfigureInput(
        "Tip Passowrd", kPasswordInput,
        [this] { notice->Close([this] { Reopen(); }); },
        [this](const std::string& password) { notice->Close([this, password] { Join(password); }); });
    notice->Open({});
}

// The map and the character are checked here before anything is sent; either failure leads back to
// the list. An empty password stands for an open room.
void NetworkRoomList::Join(const std::string& password) {
    if (!MapOf(roomProps)) {
        engine::Debug::LogWarning("room " + std::to_string(roomProps.groupID) + " not joined: map " +
                                  std::to_string(roomProps.roomMap) + " is not a map of this game");
        ShowError("This room's map is not in your game.", [this] { Reopen(); });
        return;
    }
    if (!SelectedCharacterRefusal(roomProps.roomCharacterType, roomProps.roomGameMode).empty()) {
        ShowError("Your character is not compatible with the room.", [this] { Reopen(); });
        return;
    }
    if (!notice) return;
    notice->ConfigureTittle("Connecting");
    notice->Configure("Conneting to room: " + PlayerText(roomProps.roomName), {}, {});
    // The request waits until the notice is open, so a refusal finds a notice to close. Only
    // refusals are reported back to this class.
    notice->Open([this, password] {
        if (NetworkClient* c = Client())
            c->ConnectRoom(roomProps, password, IfAliveText(this, [](NetworkRoomList& self, const std::string& code) {
                              self.OnJoinRefused(code);
                          }));
        menuButton.Set(false);
        EmptySlots();
    });
}

// A wrong password asks again for the same room. Other refusals go through Open, which fetches a
// new list; a code that is neither of the two tested here reads as the players limit.
void NetworkRoomList::OnJoinRefused(const std::string& code) {
    if (!notice) return;
    if (code == wire::kErrWrongPassword) {
        notice->Close([this] { ShowError("Wrong password, try another one!", [this] { OpenPassword(); }); });
        return;
    }
    const std::string message = code == wire::kErrRoomUnavailable ? "Room unavailable" : "players limit reached";
    notice->Close([this, message] { ShowError(message, [this] { Open(); }); });
}

// followUp is captured by value because the button is pressed long after this call returns; it is
// handed to Close so that the next window follows this one.
void NetworkRoomList::ShowError(const std::string& message, std::function<void()> followUp) {
    if (!notice) return;
    notice->ConfigureTittle(Translated(translate, "Error"));
    notice->Configure(Translated(translate, message), [this, followUp] { notice->Close(followUp); }, {});
    notice->Open({});
}

}  // namespace arena

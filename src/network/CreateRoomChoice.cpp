/*
 * Leads the player through creating a room: name and password, rules, map, player count, then the
 * request to the server. The screen field names the stage that takes input; the apply handlers
 * check it and set it to None before closing their window, so a repeated click does nothing until
 * the next stage is shown. Each stage hands the next one to the window's Close as a callback, or
 * calls it directly when no window is set. Choices gather in roomData and three list indexes, and
 * ApplyRoomOptions sends them through the client.
 */
#include "network/CreateRoomChoice.hpp"

#include "core/IdiomaConfig.hpp"

#include "arena/Map.hpp"
#include "arena/RuleAssets.hpp"
#include "core/StaticComponents.hpp"
#include "network/AliveCallback.hpp"
#include "network/NetworkClient.hpp"
#include "network/NetworkServerChoice.hpp"
#include "network/RoomCompatibility.hpp"
#include "protocol/GameWire.hpp"
#include "web/WebText.hpp"

namespace arena {
namespace {

// Gives null for a negative index, one past the end or an empty list, so callers must test the
// result.
template <class T>
const T* At(const std::vector<const T*>& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : nullptr;
}

// Wraps at the end: with three entries, index 2 goes to 0. An empty list gives 0 and avoids a
// division by zero.
int Next(int index, size_t size) { return size == 0 ? 0 : (index + 1) % static_cast<int>(size); }

// The password is optional: an empty one passes whatever the minimum length, and the limits apply
// only once something is typed.
bool PasswordAccepted(const std::string& password, const CustomInputSettings& s) {
    return password.empty() || LengthWithin(password, s.minLetters, s.maxLetters);
}

}  // namespace

// A client set on this component takes precedence over the shared one. The result is null when
// neither exists.
NetworkClient* CreateRoomChoice::Client() const {
    if (client) return client;
    StaticComponents* s = StaticComponents::instance;
    return s ? s->networkClient : nullptr;
}

const MapList* CreateRoomChoice::Maps() const {
    if (maps) return maps;
    StaticComponents* s = StaticComponents::instance;
    return s ? s->mapList : nullptr;
}

void CreateRoomChoice::Open() {
    NetworkClient* c = Client();
    if (!c) return;
    if (!c->IsConnected()) {
        // Open itself is the callback, so the dialog starts over once connected. IfAlive is needed
        // because the scene may destroy this component before the connection is made.
        if (serverChoice) serverChoice->ConnectOnFirstServer(IfAlive(this, [](CreateRoomChoice& self) { self.Open(); }));
        return;
    }
    step = 0;
    ShowRoomInfo();
}

// ---------------------------------------------------------------- step 0

void CreateRoomChoice::ShowRoomInfo() {
    screen = Screen::RoomInfo;
    title.Set("Room Info");
    // Both fields are cleared on each showing, also on the way back from the rules. RefreshApply
    // must follow, or the button would keep the state of the old text.
    roomName.clear();
    roomPassword.clear();
    RefreshApply();
    if (formWindow) formWindow->Open({});
}

void CreateRoomChoice::RefreshApply() {
    applyButton.Set(LengthWithin(roomName, roomNameSettings.minLetters, roomNameSettings.maxLetters) &&
                    PasswordAccepted(roomPassword, roomPasswordSettings));
}

void CreateRoomChoice::SetRoomName(const std::string& text) {
    roomName = text;
    RefreshApply();
}

void CreateRoomChoice::SetRoomPassword(const std::string& text) {
    roomPassword = text;
    RefreshApply();
}

void CreateRoomChoice::ApplyRoomInfo() {
    // The button's flag carries the result of the length checks, so testing it here keeps an
    // unacceptable name or password out of roomData.
    if (screen != Screen::RoomInfo || !applyButton.Get()) return;
    // A name containing "size" is refused without a message, and the form stays open.
    if (roomName.find("size") != std::string::npos) return;
    roomData.name = roomName;
    roomData.password = roomPassword;
    screen = Screen::None;
    if (formWindow) formWindow->Close([this] { ShowRoomConfig(); });
    else ShowRoomConfig();
}

void CreateRoomChoice::CloseRoomInfo() {
    screen = Screen::None;
    if (formWindow) formWindow->Close({});
}

// ---------------------------------------------------------------- "Room Config"

bool CreateRoomChoice::TeamMatchChosen() const {
    const MatchProperty* m = At(matchData, matchIndex);
    return m && m->properly == wire::kTeamMatch;
}

void CreateRoomChoice::ShowRoomConfig() {
    screen = Screen::RoomConfig;
    title.Set("Room Config");
    ShowConfigTexts();
    if (menuWindow) menuWindow->Open({});
}

void CreateRoomChoice::ShowConfigTexts() {
    // An index without an entry gives null, and its label is then emptied.
    const MatchProperty* m = At(matchData, matchIndex);
    const CharacterType* c = At(characterData, characterIndex);
    const GameMode* g = At(gameData, gameModeIndex);
    // The rules' names follow the player's language, as their lists are authored per language.
    const int language = IdiomaConfig::StoredLanguage();
    matchText.Set(m ? m->matchMode.Get(language) : "");
    characterText.Set(c ? c->characterType.Get(language) : "");
    gameModeText.Set(g ? g->gameMode.Get(language) : "");
}

// Each press moves one rule to its next entry, wrapping at the end. Other entry numbers change
// nothing.
void CreateRoomChoice::ChooseConfigEntry(int entry) {
    if (screen != Screen::RoomConfig) return;
    switch (entry) {
        case 0: matchIndex = Next(matchIndex, matchData.size()); break;
        case 1: characterIndex = Next(characterIndex, characterData.size()); break;
        case 2: gameModeIndex = Next(gameModeIndex, gameData.size()); break;
        default: return;
    }
    ShowConfigTexts();
}

// Going back shows an empty form, since ShowRoomInfo clears the name and password; the chosen
// rules keep their indexes.
void CreateRoomChoice::CloseRoomConfig() {
    if (screen != Screen::RoomConfig) return;
    step = 0;
    screen = Screen::None;
    if (menuWindow) menuWindow->Close([this] { ShowRoomInfo(); });
    else ShowRoomInfo();
}

void CreateRoomChoice::ApplyRoomConfig() {
    if (screen != Screen::RoomConfig) return;
    const CharacterType* c = At(characterData, characterIndex);
    const GameMode* g = At(gameData, gameModeIndex);
    // A missing choice is passed as an empty string. An empty answer means the combination is
    // allowed.
    std::string refusal = SelectedCharacterRefusal(c ? c->properly : std::string(), g ? g->properly : std::string());
    screen = Screen::None;
    if (!refusal.empty()) {
        // Returns to the same rules with the indexes untouched, so the player can change the entry
        // that was refused. It restores screen itself because that was set to None above.
        auto reopen = [this] {
            screen = Screen::RoomConfig;
            if (menuWindow) menuWindow->Open({});
        };
        // refusal and reopen are captured by value, as the callback can run after this method has
        // returned.
        if (menuWindow) menuWindow->Close([this, refusal, reopen] { ShowError(CreationRefusalText(refusal), reopen); });
        else ShowError(CreationRefusalText(refusal), reopen);
        return;
    }
    step = 1;
    if (menuWindow) menuWindow->Close([this] { ShowMap(); });
    else ShowMap();
}

// ---------------------------------------------------------------- step 1

void CreateRoomChoice::ShowMap() {
    screen = Screen::Map;
    title.Set("Map");
    if (menuWindow) menuWindow->Open({});
}

void CreateRoomChoice::ChooseMap(int index) {
    if (screen != Screen::Map) return;
    const MapList* list = Maps();
    const Map* map = list ? list->GetData(index) : nullptr;
    // An index the list has no map for is ignored and the map screen stays active.
    if (!map) return;
    roomData.map = map;
    // The count starts at the map's full number of players; the options stage can only lower it
    // and raise it back.
    roomData.playerCount = map->playerQuantity;
    step = 2;
    screen = Screen::None;
    if (menuWindow) menuWindow->Close([this] { ShowRoomOptions(); });
    else ShowRoomOptions();
}

void CreateRoomChoice::CloseMap() {
    if (screen != Screen::Map) return;
    step = 1;
    screen = Screen::None;
    if (menuWindow) menuWindow->Close([this] { ShowRoomConfig(); });
    else ShowRoomConfig();
}

// ---------------------------------------------------------------- step 2

void CreateRoomChoice::ShowRoomOptions() {
    screen = Screen::RoomOptions;
    title.Set("Room Options");
    playerCountText.Set(std::to_string(roomData.playerCount));
    if (formWindow) formWindow->Open({});
}

void CreateRoomChoice::IncreasePlayers() {
    if (screen != Screen::RoomOptions) return;
    // Without a map the limit is kMinPlayers, so the count cannot grow. On a map for 8 players, a
    // count of 8 stays at 8.
    const int limit = roomData.map ? roomData.map->playerQuantity : kMinPlayers;
    if (roomData.playerCount < limit) ++roomData.playerCount;
    playerCountText.Set(std::to_string(roomData.playerCount));
}

void CreateRoomChoice::DecreasePlayers() {
    if (screen != Screen::RoomOptions) return;
    if (roomData.playerCount > kMinPlayers) --roomData.playerCount;
    playerCountText.Set(std::to_string(roomData.playerCount));
}

void CreateRoomChoice::CloseRoomOptions() {
    if (screen != Screen::RoomOptions) return;
    step = 1;
    roomData.ResetToggle();
    screen = Screen::None;
    if (formWindow) formWindow->Close([this] { ShowMap(); });
    else ShowMap();
}

void CreateRoomChoice::ApplyRoomOptions() {
    if (screen != Screen::RoomOptions) return;
    screen = Screen::None;
    // The indexes become pointers only here, when the choices are final; one without an entry is
    // stored as null.
    auto send = [this] {
        roomData.matchProperty = At(matchData, matchIndex);
        roomData.gameModeProperty = At(gameData, gameModeIndex);
        roomData.characterProperty = At(characterData, characterIndex);
        // The request is sent from the notice's open callback, so without a notice no room is
        // created.
        if (!notice) return;
        notice->ConfigureTittle("Create Room");
        notice->Configure("Connecting on room", {}, {});
        notice->Open([this] {
            NetworkClient* c = Client();
            if (!c) return;
            // The handler is set before CreateRoom so that an early refusal finds it. The client
            // can outlive this component, hence IfAliveText instead of a plain capture of this.
            c->onConnectRoomFail =
                IfAliveText(this, [](CreateRoomChoice& self, const std::string& code) { self.OnCreateRefused(code); });
            c->CreateRoom(roomData);
        });
    };
    if (formWindow) formWindow->Close(send);
    else send();
}

// Codes other than the three listed get the general message.
void CreateRoomChoice::OnCreateRefused(const std::string& code) {
    const std::string message = code == "#06"   ? "Invalid room settings"
                                : code == "#08" ? "The server holds too many rooms, try again later"
                                : code == "#07" ? "Leave your current room first"
                                                : "The room could not be created";
    // The "Connecting on room" notice is closed first because ShowError reuses the same object. No
    // follow-up is given, so no stage is reopened after the error.
    if (notice) notice->Close([this, message] { ShowError(message, {}); });
}

void CreateRoomChoice::ShowError(const std::string& message, std::function<void()> followUp) {
    if (!notice) return;
    notice->ConfigureTittle("Error");
    // followUp runs through the notice's Close, after the message is dismissed. It is captured by
    // value because it must outlive this call, and it may be empty.
    notice->Configure(message, [this, followUp] { notice->Close(followUp); }, {});
    notice->Open({});
}

}  // namespace arena

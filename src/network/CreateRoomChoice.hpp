#pragma once
// The three-step room-creation dialog.
#include <functional>
#include <string>
#include <vector>

#include "network/CreateRoomData.hpp"
#include "platform/core/Component.hpp"
#include "ui/UiSeams.hpp"

namespace arena {

class NetworkClient;
class NetworkServerChoice;
struct MapList;

/// The room-creation dialog (bound to the menu's room-creation button): step 0 "Room Info" (name,
/// password) and the "Room Config" menu (match, character type, game mode), step 1 "Map", step 2
/// "Room Options" (flight, gadgets, player count), then "CreateRoom". Its view shows the screen in
/// `screen` with the texts and flags below and calls the operations of that screen.
class CreateRoomChoice : public engine::Component {
public:
    /// Which window the dialog shows.
    enum class Screen { None, RoomInfo, RoomConfig, Map, RoomOptions };

    /// The three authored choice lists.
    std::vector<const MatchProperty*> matchData;
    std::vector<const CharacterType*> characterData;
    std::vector<const GameMode*> gameData;
    int matchIndex = 0;
    int characterIndex = 0;
    int gameModeIndex = 0;
    /// Letter limits of the room name and of the password (an empty password means an open room).
    CustomInputSettings roomNameSettings{20, 3};
    CustomInputSettings roomPasswordSettings{5, 3};
    /// The form's content; its game type is authored on the dialog.
    CreateRoomData roomData;
    /// 0, 1 or 2.
    int step = 0;

    /// Windows and notice (set by the scene), server choice and session (null: the registry's), maps.
    IWindow* formWindow = nullptr;
    IWindow* menuWindow = nullptr;
    INotice* notice = nullptr;
    NetworkServerChoice* serverChoice = nullptr;
    NetworkClient* client = nullptr;
    const MapList* maps = nullptr;

    // ---- what the view shows ----
    Screen screen = Screen::None;
    TextBinding title;
    FlagBinding applyButton{false};
    std::string roomName;
    std::string roomPassword;
    /// The three "Room Config" entries: match, character type, game mode.
    TextBinding matchText, characterText, gameModeText;
    /// The player-count field.
    TextBinding playerCountText;

    /// Starts the dialog (connecting on demand first).
    void Open();

    // "Room Info"
    void SetRoomName(const std::string& text);
    void SetRoomPassword(const std::string& text);
    void ApplyRoomInfo();
    void CloseRoomInfo();
    // "Room Config": entry 0 match, 1 character type, 2 game mode
    void ChooseConfigEntry(int entry);
    void ApplyRoomConfig();
    void CloseRoomConfig();
    // "Map"
    void ChooseMap(int index);
    void CloseMap();
    // "Room Options"
    void SetCanFly(bool value) { roomData.canFly = value; }
    void SetGadgets(bool value) { roomData.useGadget = value; }
    void IncreasePlayers();
    void DecreasePlayers();
    void ApplyRoomOptions();
    void CloseRoomOptions();
    /// The chosen match is the one between two teams.
    bool TeamMatchChosen() const;
    /// What "Room Options" says of a match between two teams: the game server forms the teams.
    static constexpr const char* kTeamsNote =
        "Teams are formed by the server: each player who enters joins the smaller team, or the team "
        "behind on points when both are the same size. A team two players ahead gives one of them to "
        "the other at the next respawn.";

    /// Fewest players a room can be created for.
    static constexpr int kMinPlayers = 1;

private:
    NetworkClient* Client() const;
    const MapList* Maps() const;
    void ShowRoomInfo();
    void ShowRoomConfig();
    void ShowConfigTexts();
    void ShowMap();
    void ShowRoomOptions();
    void RefreshApply();
    void ShowError(const std::string& message, std::function<void()> followUp);
    void OnCreateRefused(const std::string& code);
};

}  // namespace arena

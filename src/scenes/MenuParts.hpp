#pragma once
// The parts of the menu scene "Game": its canvases and the builders of its dialogs, each wiring a
// game component to the toolkit windows and controls that show it.
#include <string>
#include <vector>

#include "core/FeedbackText.hpp"
#include "ui/ToolkitTheme.hpp"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace arena {

struct SceneContext;
class NoticeMotor;
class NetworkServerChoice;
class NetworkRoomList;
class CreateRoomChoice;
class Chat;
class GlobalRanking;
class CharacterRanking;
class NicknameHandler;
class SceneBindings;
class IdiomaConfig;
class AnimatedWindow;
class GlobalMissionMenu;
class RewardManager;
class CodeMotor;
class RoulleteMenu;

/// Where the menu's parts go and what they share.
struct MenuCanvases {
    /// The main screen (buttons and labels).
    engine::Transform* screen = nullptr;
    /// The dialogs' windows.
    engine::Transform* menus = nullptr;
    /// The one notice window of the scene.
    NoticeMotor* notice = nullptr;
    /// Bindings owned by the scene's views.
    SceneBindings* bindings = nullptr;
    ToolkitTheme theme;
};

/// The settings window: volumes, language, fullscreen, window size, touch controls, key bindings
/// and the game controller's buttons.
AnimatedWindow* BuildSettingsWindow(engine::GameObject& root, const MenuCanvases& c, IdiomaConfig* language,
                                    const std::vector<std::string>& languages);
/// The server choice: a list of the server entries with a feedback line.
NetworkServerChoice* BuildServerChoice(engine::GameObject& root, const MenuCanvases& c, const SceneContext& context);
/// The room list window: category tabs, a page of room slots, arrows and the page number; its
/// messages in the scene's language.
NetworkRoomList* BuildRoomList(engine::GameObject& root, const MenuCanvases& c, NetworkServerChoice* servers,
                               IdiomaConfig* language);
/// The translator over the scene's messages: the message whose English text matches, in the
/// language the scene uses now.
TranslateText SceneTranslator(IdiomaConfig* language);
/// The room creation: the settings form for "Room Info" and "Room Options", the choice menu for
/// "Room Config" and "Map".
CreateRoomChoice* BuildRoomCreation(engine::GameObject& root, const MenuCanvases& c, const SceneContext& context,
                                    NetworkServerChoice* servers);
/// The lobby chat window.
Chat* BuildLobbyChat(engine::GameObject& root, const MenuCanvases& c);

/// The two ranking windows, each with a button that switches to the other.
struct RankingWindows {
    GlobalRanking* global = nullptr;
    CharacterRanking* character = nullptr;
};
/// The ranking windows over the authored ranking request.
RankingWindows BuildRankingWindows(engine::GameObject& root, const MenuCanvases& c, const SceneContext& context);
/// The nickname change over the authored nickname request.
NicknameHandler* BuildNicknameChange(engine::GameObject& root, const MenuCanvases& c, const SceneContext& context);

/// The mission window with its menu of mission types.
GlobalMissionMenu* BuildMissionMenu(engine::GameObject& root, const MenuCanvases& c, IdiomaConfig* language);
/// The daily reward over the authored daily request and packs.
RewardManager* BuildDailyReward(engine::GameObject& root, const MenuCanvases& c, const SceneContext& context,
                                IdiomaConfig* language);
/// The redeem code prompt over the authored redeem request.
CodeMotor* BuildCodeMotor(engine::GameObject& root, const MenuCanvases& c, const SceneContext& context,
                          IdiomaConfig* language);
/// The roulette window over the authored roulettes.
RoulleteMenu* BuildRoulette(engine::GameObject& root, const MenuCanvases& c, const SceneContext& context,
                            IdiomaConfig* language);

}  // namespace arena

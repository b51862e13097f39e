#pragma once
// The mission window: missions browsed by type (from the main menu) or by character (from the
// character store), the current step's text and objectives, and accept, decline or finish.
#include <string>
#include <vector>

#include "core/FeedbackText.hpp"
#include "missions/GlobalMissionType.hpp"
#include "platform/core/Component.hpp"
#include "ui/ChoiceEntries.hpp"
#include "ui/UiSeams.hpp"

namespace arena {

class Character;
class ChoiceMenu;
class ChoiceMotor;
class GlobalMission;
class GlobalMissionManager;
class NoticeMotor;
class UserData;

/// An authored entry of the type selection.
class MissionChoiceObject : public BaseChoiceObject {
public:
    GlobalMissionType Type = GlobalMissionType::character;

    MissionChoiceObject() = default;
    MissionChoiceObject(std::string icon_, std::string description_, GlobalMissionType type)
        : BaseChoiceObject(std::move(icon_), std::move(description_)), Type(type) {}
};

/// The mission window's engine. It keeps no mission state: every answer comes from the mission
/// manager, and the window is refreshed after every decision.
class GlobalMissionMenu : public engine::Component {
public:
    /// Lines of objectives the window shows.
    static constexpr int kObjectiveLines = 4;

    /// The window's controls, as bindings the scene connects.
    struct UI {
        /// The main button: usable or not, and its text.
        FlagBinding button{false};
        TextBinding buttonText;
        /// The step's text and picture (shown or hidden).
        TextBinding tittle_text;
        TextBinding icon_image;
        FlagBinding iconShown{false};
        /// One line per objective.
        std::vector<TextBinding> slot = std::vector<TextBinding>(kObjectiveLines);
        /// Why the main button is unusable, when there is a reason to tell.
        TextBinding status;
    };

    UI _ui;
    /// The notice window.
    NoticeMotor* _notice = nullptr;
    /// The mission window's transitions.
    IWindow* _animation = nullptr;
    /// The list of missions shown in the window.
    ChoiceMotor* _choice = nullptr;
    /// The menu of mission types.
    ChoiceMenu* _choiceMenu = nullptr;
    /// The type entries (authored).
    std::vector<MissionChoiceObject> choiceData;
    /// The missions shown.
    std::vector<const GlobalMission*> data;
    /// The chosen mission (null: none).
    const GlobalMission* selectedMission = nullptr;
    /// What the main button does now.
    Action onClickEvent;
    /// What runs after the window closed.
    Action onCloseEvent;
    /// The chosen mission's stored step.
    int step = 0;
    /// The services; null means the registry's.
    GlobalMissionManager* missions = nullptr;
    const UserData* userData = nullptr;
    /// The texts in the chosen language.
    TranslateText translate;

    /// The missions button: the type selection; closing the mission window returns to it.
    void Open();
    /// The character store's mission button: that character's missions; closing just closes.
    void OpenCharacterMission(const Character& character);
    /// The main button.
    void OnClick();
    /// The close button: closes the window, then runs onCloseEvent.
    void Close();

    /// Chooses entry `index` of the type menu.
    void ChooseType(int index);
    /// Chooses mission `index` of the list.
    void ChooseMission(int index);
    /// Redraws the step panel, the objective lines and the main button.
    void Refresh();

    /// The main button's three actions.
    void Accept();
    void Decline();
    void Finish();

private:
    GlobalMissionManager* Missions() const;
    void RebuildList();
    void ClearButton();
    void SetButton(const std::string& text, Action action);
    void ShowObjectives(int stepIndex, bool withProgress);
    void ShowNoticeAfterClosing(const std::string& title, const std::string& text, const ISlot* line);
    std::string Tr(const std::string& english) const { return Translated(translate, english); }
};

}  // namespace arena

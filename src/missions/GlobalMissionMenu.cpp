/*
 * Turns the player's choices into calls on the mission manager and redraws the window from its
 * answers. Both ways in fill `data`, rebuild the list and select its first mission, if there is
 * one. Selecting leads to Refresh, which picks the text and action of the main button; that action
 * changes the manager's state and leads to another Refresh, at once or when a notice closes.
 * Window changes are chained through callbacks that hold handles and check them, since the
 * component may be gone when they run.
 */
#include "missions/GlobalMissionMenu.hpp"

#include "catalogue/Character.hpp"
#include "core/StaticComponents.hpp"
#include "core/UserData.hpp"
#include "missions/GlobalMission.hpp"
#include "missions/GlobalMissionManager.hpp"
#include "missions/Rewards.hpp"
#include "platform/core/Log.hpp"
#include "platform/prefs/Prefs.hpp"
#include "ui/ChoiceMenu.hpp"
#include "ui/NoticeMotor.hpp"

namespace arena {

// The directly set manager wins over the registry's. Either may be missing, so callers check for
// null.
GlobalMissionManager* GlobalMissionMenu::Missions() const {
    return missions ? missions : GlobalMissionManager::Registered();
}

void GlobalMissionMenu::Open() {
    if (!_choiceMenu) {
        engine::Debug::LogError("GlobalMissionMenu: no type menu");
        return;
    }
    _choiceMenu->ResetIndex();
    std::vector<std::shared_ptr<const ISlot>> entries;
    for (const MissionChoiceObject& entry : choiceData)
        entries.push_back(std::make_shared<SlotReference>(Tr(entry.Description()), entry.Icon()));
    // Entries are built in `choiceData` order, so the index handed back is also the index
    // ChooseType uses.
    _choiceMenu->Configure(std::move(entries), [handle = engine::Handle<GlobalMissionMenu>(this)](int index) {
        if (GlobalMissionMenu* self = handle.get()) self->ChooseType(index);
    });
    _choiceMenu->ConfigureTittle(Tr("Mission Type"));
    _choiceMenu->ConfigureCloseButton([menu = _choiceMenu] { menu->Close({}); });
    // Set on each opening because OpenCharacterMission clears it; without it, closing the mission
    // window would not lead back to the types.
    onCloseEvent = [handle = engine::Handle<GlobalMissionMenu>(this)] {
        if (GlobalMissionMenu* self = handle.get()) self->Open();
    };
    _choiceMenu->Open({});
}

void GlobalMissionMenu::ChooseType(int index) {
    if (index < 0 || index >= static_cast<int>(choiceData.size())) return;
    GlobalMissionManager* manager = Missions();
    // The pointers refer to missions owned by the catalogue, which must outlive `data`. Without a
    // manager or catalogue the list is empty, and the window still opens with a blank panel.
    data = manager && manager->database ? manager->database->FilterData(choiceData[static_cast<size_t>(index)].Type)
                                        : std::vector<const GlobalMission*>{};
    RebuildList();
    if (!data.empty()) ChooseMission(0);
    auto open = [handle = engine::Handle<GlobalMissionMenu>(this)] {
        GlobalMissionMenu* self = handle.get();
        if (self && self->_animation) self->_animation->Open({});
    };
    // The mission window's opening is passed on as the follow-up of closing the type menu, so it
    // comes after it; with no type menu it opens directly.
    if (_choiceMenu)
        _choiceMenu->Close(open);
    else
        open();
}

void GlobalMissionMenu::OpenCharacterMission(const Character& character) {
    // Returning before anything is assigned keeps the current list, selection and close action as
    // they were.
    if (character.MissionData.empty()) {
        engine::Debug::Log("data null");
        return;
    }
    data = character.MissionData;
    RebuildList();
    ChooseMission(0);
    // Drops the action a former Open may have left, which would bring up the type menu when this
    // window closes.
    onCloseEvent = nullptr;
    if (_animation) _animation->Open({});
}

void GlobalMissionMenu::OnClick() {
    if (onClickEvent) {
        Action run = onClickEvent;  // the action may replace itself
        run();
    }
}

void GlobalMissionMenu::Close() {
    if (!_animation) return;
    _animation->Close([handle = engine::Handle<GlobalMissionMenu>(this)] {
        GlobalMissionMenu* self = handle.get();
        // Read when the closing is done, not when it is requested, so the action set last counts.
        // It is copied before the call because Open assigns onCloseEvent while it runs.
        if (self && self->onCloseEvent) {
            Action run = self->onCloseEvent;
            run();
        }
    });
}

void GlobalMissionMenu::ClearButton() {
    _ui.buttonText.Set("");
    _ui.button.Set(false);
    onClickEvent = nullptr;
}

void GlobalMissionMenu::SetButton(const std::string& text, Action action) {
    _ui.buttonText.Set(text);
    _ui.button.Set(true);
    onClickEvent = std::move(action);
}

// Blanks the whole panel before filling the list, so that an empty list doesn't leave the former
// mission's text or button behind.
void GlobalMissionMenu::RebuildList() {
    ClearButton();
    selectedMission = nullptr;
    _ui.tittle_text.Set("");
    _ui.icon_image.Set("");
    _ui.iconShown.Set(false);
    _ui.status.Set("");
    for (TextBinding& line : _ui.slot) line.Set("");
    if (!_choice) return;
    _choice->ResetIndex();
    std::vector<const ISlot*> entries(data.begin(), data.end());
    _choice->Configure(std::move(entries), [handle = engine::Handle<GlobalMissionMenu>(this)](int index) {
        if (GlobalMissionMenu* self = handle.get()) self->ChooseMission(index);
    });
}

void GlobalMissionMenu::ChooseMission(int index) {
    // A bad index or a null entry keeps the former selection.
    if (index < 0 || index >= static_cast<int>(data.size()) || !data[static_cast<size_t>(index)]) return;
    selectedMission = data[static_cast<size_t>(index)];
    Refresh();
}

void GlobalMissionMenu::ShowObjectives(int stepIndex, bool withProgress) {
    const GlobalInternalMission* s = selectedMission ? selectedMission->GetInternalData(stepIndex) : nullptr;
    const GlobalMissionManager* manager = Missions();
    // Progress stays null unless it is asked for and the mission is accepted; the lines then show
    // targets alone.
    const GlobalMissionProgress* progress =
        withProgress && manager && selectedMission ? manager->GetProgress(selectedMission->Id) : nullptr;
    for (size_t k = 0; k < _ui.slot.size(); ++k) {
        // Lines and objectives share their index, so a null objective leaves a blank line in its
        // place and the later ones don't move up.
        if (!s || k >= s->Objetive.size() || !s->Objetive[k]) {
            _ui.slot[k].Set("");
            continue;
        }
        std::string line = Tr("defeat ") + std::to_string(s->Objetive[k]->Target());
        if (progress) {
            // The target comes before the score: 3 of 10 defeats reads "defeat 10/3". A score not
            // yet stored counts as 0.
            const int score = k < progress->scoreData.size() ? progress->scoreData[k].Score : 0;
            line += "/" + std::to_string(score);
        }
        _ui.slot[k].Set(line);
    }
}

// The checks go from the strongest reason to the weakest: no step left, then another mission
// holding this type, then this mission accepted, and last free to accept. ClearButton runs first,
// so each early return leaves the button unusable.
void GlobalMissionMenu::Refresh() {
    GlobalMissionManager* manager = Missions();
    ClearButton();
    _ui.status.Set("");
    if (!selectedMission || !manager) return;
    const GlobalMission& mission = *selectedMission;

    // 1, 2. The stored step and its panel (the last step once they are all done).
    step = manager->Step(mission);
    if (const GlobalInternalMission* s = mission.GetInternalData(step)) {
        _ui.tittle_text.Set(s->Description());
        _ui.icon_image.Set(s->Icon());
        _ui.iconShown.Set(!s->Icon().empty());
    } else {
        _ui.tittle_text.Set("");
        _ui.iconShown.Set(false);
    }

    // 3. The main button, from the manager's answers.
    auto self = engine::Handle<GlobalMissionMenu>(this);
    // With 3 steps the stored step runs from 0 to 2; a stored 3 means that all are done.
    if (!manager->MissionAvaiable(mission)) {
        for (TextBinding& line : _ui.slot) line.Set("");
        _ui.status.Set(Tr("Mission accomplished"));
        return;
    }
    const GlobalMission* accepted = manager->GetMissionInProgress(mission.Type);
    if (accepted && accepted->Id != mission.Id) {
        // The lines show this mission's own targets; the button stays unusable.
        ShowObjectives(step, false);
        _ui.status.Set(Tr("Another mission of this type is in progress"));
        return;
    }
    if (accepted) {
        ShowObjectives(step, true);
        if (manager->IsFinishedMission(&mission))
            SetButton(Tr("Finish"), [self] {
                if (GlobalMissionMenu* m = self.get()) m->Finish();
            });
        else
            SetButton(Tr("Decline"), [self] {
                if (GlobalMissionMenu* m = self.get()) m->Decline();
            });
        return;
    }
    ShowObjectives(step, false);
    SetButton(Tr("Accept"), [self] {
        if (GlobalMissionMenu* m = self.get()) m->Accept();
    });
}

// Closes the mission window, shows the notice, and reopens the window when the notice is
// dismissed. Without a notice window it does nothing, and the mission window stays open.
void GlobalMissionMenu::ShowNoticeAfterClosing(const std::string& title, const std::string& text, const ISlot* line) {
    if (!_notice) return;
    NoticeMotor* notice = _notice;
    // The notice copies the line's text and picture when it is configured.
    std::shared_ptr<SlotReference> entry =
        line ? std::make_shared<SlotReference>(line->Description(), line->Icon()) : nullptr;
    // Title, text and entry are captured by value because this may run after the caller has
    // returned and its strings are gone.
    auto show = [notice, title, text, entry, self = engine::Handle<GlobalMissionMenu>(this)] {
        notice->ConfigureTittle(title);
        // Closing the notice brings the mission window back, refreshed.
        notice->Configure(text, [notice, self] {
            notice->Close([self] {
                GlobalMissionMenu* m = self.get();
                if (!m) return;
                m->Refresh();
                if (m->_animation) m->_animation->Open({});
            });
        }, {});
        if (entry) notice->Configure(entry.get());
        notice->Open({});
    };
    if (_animation)
        _animation->Close(show);
    else
        show();
}

void GlobalMissionMenu::Accept() {
    GlobalMissionManager* manager = Missions();
    if (!selectedMission || !manager) return;
    const GlobalMission& mission = *selectedMission;
    const GlobalInternalMission* s = mission.GetInternalData(step);
    if (s && s->requireTransformation) {
        // The form that counts is the one of the character the mission is played with: the
        // mission's own character when it names one, otherwise the selected one.
        const UserData* profile = userData ? userData : (StaticComponents::instance ? StaticComponents::instance->UserData : nullptr);
        int owned = profile ? profile->CharacterTransformation() : 0;
        // A mission bound to a character reads that character's stored form instead of the
        // selected one's; a missing key counts as form 0.
        if (mission.requireCharacter && !mission.characterId.empty())
            owned = engine::GuardedPrefs::GetInt(TransformationReward::FormKey(mission.characterId), 0);
        // A step asking for form 2 is refused with form 1 owned and accepted with form 2 or
        // higher.
        if (owned < s->transformation) {
            ShowNoticeAfterClosing(Tr("Error"), Tr("Conquer transformation first! "), nullptr);
            return;
        }
    }
    // The result isn't used: Refresh asks the manager again, so the button shows whether the
    // mission was really accepted.
    manager->Register(mission.Id);
    Refresh();
}

void GlobalMissionMenu::Decline() {
    GlobalMissionManager* manager = Missions();
    if (!selectedMission || !manager) return;
    // The scores go with the mission, and no confirmation is asked.
    manager->DeRegister(selectedMission->Id);
    Refresh();
}

void GlobalMissionMenu::Finish() {
    GlobalMissionManager* manager = Missions();
    if (!selectedMission || !manager) return;
    const auto* rewards = manager->CompleteMission(selectedMission->Id);
    // Null means the manager refused, so no prize is announced and the panel is redrawn from its
    // current state.
    if (!rewards) {
        engine::Debug::LogWarning("Something wrong");
        Refresh();
        return;
    }
    // The notice names only the first reward, even when the step has several. An empty list gives
    // a prize text without a name.
    const BaseReward* first = rewards->empty() ? nullptr : rewards->front().get();
    ShowNoticeAfterClosing(Tr("Reward"), Tr("Congrats! Prize: ") + (first ? first->name : std::string()), first);
    // Redraws without waiting for the notice, so the button no longer offers Finish for the step
    // just paid.
    Refresh();
}

}  // namespace arena

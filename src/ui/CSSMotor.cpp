/*
 * Builds a form's rows from pools and keeps the window as tall as they need. Configure decides
 * whether the content must be rebuilt; if so, the Create methods each take a free row, configure
 * it, append it to `activeData` and refit the window. That list drives resetting, releasing,
 * ordering and measuring, so a row has to be in it exactly while it is in use. Released rows stay
 * in their pools, hidden, until they are taken again.
 */
#include "ui/CSSMotor.hpp"

#include "platform/ui/TextLocaliser.hpp"

#include <algorithm>
#include <utility>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UIRect.hpp"
#include "platform/ui/LayoutElement.hpp"
#include "ui/CSSInput.hpp"
#include "ui/CSSNote.hpp"
#include "ui/CSSNumerical.hpp"
#include "ui/CSSToggle.hpp"
#include "ui/ClickBinding.hpp"
#include "ui/WindowAnimation.hpp"

namespace arena {

bool CSSMotor::Configure(int id, Action close, Action apply) {
    // The actions belong to this request even when its content is already built.
    onClose = std::move(close);
    onApply = std::move(apply);
    // The same content keeps its rows along with the callbacks they were created with; only their
    // values are reset.
    if (id == lastId) {
        Clear();
        return false;
    }
    lastId = id;
    for (ICSSProperty* row : activeData) row->Disable();
    activeData.clear();
    FitRows();
    return true;
}

// Returns a row that is not yet marked as in use. The caller must configure it, which sets
// `Enabled`, before taking another, or the same row would be handed out twice. Destroyed rows are
// skipped but remain in the pool.
template <class Row>
Row* CSSMotor::TakeRow(std::vector<Row*>& pool, const std::string& templateName) {
    Row* row = nullptr;
    for (Row* r : pool)
        if (r && !r->destroyed() && !r->Enabled) {
            row = r;
            break;
        }
    if (!row) {
        engine::GameObject* obj = engine().Instantiate(templateName);
        if (!obj) {
            engine::Debug::LogError("settings form: no row template \"" + templateName + "\"");
            return nullptr;
        }
        row = obj->GetComponent<Row>();
        if (!row) {
            engine::Debug::LogError("settings form: template \"" + templateName + "\" has no row of its kind");
            // The object just made is of no use without the row component and is in no pool, so it
            // is removed again.
            engine().Destroy(obj);
            return nullptr;
        }
        if (parent) obj->transform().SetParent(parent, false);
        pool.push_back(row);
    }
    // Rows in use stand in creation order, whatever order the pool made them in: a row taken
    // again moves behind the rows already in use when it stands before one of them.
    if (engine::UIRect* rect = row->gameObject().template GetComponent<engine::UIRect>(); rect && parent) {
        // If an input at index 0 is taken again while a toggle at index 1 is in use, the input
        // would appear above the toggle although it was requested later, so it goes to the end.
        // The row itself is not yet in `activeData` and is not compared with itself.
        const size_t at = rect->GetSiblingIndex();
        const bool outOfOrder = std::any_of(activeData.begin(), activeData.end(), [at](ICSSProperty* used) {
            // The row interface is not a component itself, so the cast goes across to the row
            // object's other base.
            auto* c = dynamic_cast<engine::Component*>(used);
            engine::UIRect* r = c ? c->gameObject().GetComponent<engine::UIRect>() : nullptr;
            return r && r->GetSiblingIndex() > at;
        });
        if (outOfOrder) rect->SetSiblingIndex(parent->childCount());
    }
    return row;
}

CSSInput* CSSMotor::CreateInput(StringAction callback, const InputSettings& settings) {
    CSSInput* row = TakeRow(inputData, inputReference);
    if (!row) return nullptr;
    // Named after what it asks for, so that tools and scripts can tell the rows apart.
    row->gameObject().SetName(settings.name.empty() ? inputReference : settings.name);
    row->Configure(std::move(callback), settings);
    activeData.push_back(row);
    FitRows();
    return row;
}

CSSToggle* CSSMotor::CreateToggle(BoolAction callback, const std::string& tittle, bool defaultValue) {
    CSSToggle* row = TakeRow(toggleData, toggleReference);
    if (!row) return nullptr;
    row->Configure(std::move(callback), tittle, defaultValue);
    activeData.push_back(row);
    FitRows();
    return row;
}

CSSNumerical* CSSMotor::CreateNumerical(NumericalAction callback, const std::string& tittle, int defaultValue) {
    CSSNumerical* row = TakeRow(numericalData, numericalReference);
    if (!row) return nullptr;
    row->Configure(std::move(callback), tittle, defaultValue);
    activeData.push_back(row);
    FitRows();
    return row;
}

CSSNote* CSSMotor::CreateNote(const std::string& note) {
    CSSNote* row = TakeRow(noteData, noteReference);
    if (!row) return nullptr;
    row->Configure(note);
    activeData.push_back(row);
    FitRows();
    return row;
}

// Adds up the preferred heights of the rows in use, with spacing only between them. Three rows of
// 40 with spacing 10 and a frame of 120 need 140 + 120 = 260; a `minHeight` of 300 would win. Rows
// without a layout element add nothing.
void CSSMotor::FitRows() {
    if (!windowRect) return;
    float rows = 0.0f;
    for (ICSSProperty* used : activeData) {
        auto* c = dynamic_cast<engine::Component*>(used);
        const engine::LayoutElement* layout = c ? c->gameObject().GetComponent<engine::LayoutElement>() : nullptr;
        if (!layout) continue;
        if (rows > 0.0f) rows += rowSpacing;
        rows += layout->preferredHeight;
    }
    windowRect->sizeDelta.y = std::max(minHeight, frameHeight + rows);
}

void CSSMotor::Open(Action onOpen) { OpenWindow(_animation, animationParam, std::move(onOpen)); }

void CSSMotor::Close(Action onClosed) { CloseWindow(_animation, animationParam, std::move(onClosed)); }

void CSSMotor::Close() {
    // Runs a copy, because the action may configure the form again and so replace `onClose` while
    // it is still running. Apply does the same.
    Action a = onClose;
    RunAction(a);
}

void CSSMotor::Apply() {
    Action a = onApply;
    RunAction(a);
}

void CSSMotor::ConfigureTittle(const std::string& tittle) {
    if (_ui.tittle_text) _ui.tittle_text->text = engine::Localise(engine(), tittle);
}

void CSSMotor::EnableApplyButton(bool on) {
    if (_ui.apply_Button) _ui.apply_Button->SetInteractable(on);
}

void CSSMotor::Clear() {
    for (ICSSProperty* row : activeData) row->Clear();
}

void CSSMotor::Disable() {
    for (ICSSProperty* row : activeData) row->Disable();
    activeData.clear();
    // Without this, a Configure with the previous id would count the content as built although its
    // rows are gone. Content ids must therefore differ from -1.
    lastId = -1;
    FitRows();
}

bool CSSMotor::IsOpen() const { return IsWindowShown(animationParam); }

void CSSMotor::BindButtons() {
    // A second binding would run the actions twice per click. The flag is set whether or not the
    // buttons exist, so assign them before the first call.
    if (buttonsBound_) return;
    buttonsBound_ = true;
    ForwardClicks(_ui.apply_Button, this, [](CSSMotor& owner) { owner.Apply(); });
    ForwardClicks(_ui.close_Button, this, [](CSSMotor& owner) { owner.Close(); });
}

}  // namespace arena

/*
 * Keeps a window's backdrop, window list and current selection in one shared record. The const
 * methods can still change the selection or show objects, because they act through the shared
 * pointer.
 */
#include "ui/WindowParam.hpp"

#include <string>

#include "platform/core/Log.hpp"

namespace arena {

WindowParam::WindowParam() : state_(std::make_shared<State>()) {}

// Delegating to the default constructor creates the record that the setters write into.
WindowParam::WindowParam(engine::GameObject* canvas, std::vector<engine::GameObject*> windows) : WindowParam() {
    SetCanvas(canvas);
    SetWindows(windows);
}

void WindowParam::SetCanvas(engine::GameObject* canvas) { state_->canvas = engine::Handle<engine::GameObject>(canvas); }

void WindowParam::SetWindows(const std::vector<engine::GameObject*>& windows) {
    state_->windowList.clear();
    for (engine::GameObject* w : windows) AddWindow(w);
}

void WindowParam::AddWindow(engine::GameObject* window) {
    // A null window still takes a slot, so later windows keep their indices.
    state_->windowList.push_back(engine::Handle<engine::GameObject>(window));
}

engine::GameObject* WindowParam::PeekWindow(int index) const {
    if (index < 0 || index >= WindowCount()) return nullptr;
    return state_->windowList[static_cast<size_t>(index)].get();
}

void WindowParam::ActiveCanvas(bool on) const {
    if (engine::GameObject* c = Canvas()) c->SetActive(on);
}

// An index out of range leaves the selection as it was; an entry whose object is gone clears it.
// With one window, index 1 is already out of range.
engine::GameObject* WindowParam::GetWindow(int index) const {
    if (index < 0 || index >= WindowCount()) {
        engine::Debug::LogWarning("window index " + std::to_string(index) + " out of range (" +
                                  std::to_string(WindowCount()) + " windows)");
        return nullptr;
    }
    engine::GameObject* w = state_->windowList[static_cast<size_t>(index)].get();
    state_->selectedWindow = engine::Handle<engine::GameObject>(w);
    return w;
}

}  // namespace arena

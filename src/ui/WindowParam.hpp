#pragma once
// What a menu window consists of: its backdrop and its window objects.
#include <memory>
#include <vector>

#include "platform/core/Engine.hpp"

namespace arena {

/// The objects of one window: a backdrop (`canvas`) and a list of window objects, one of which is
/// shown. Copies share one record (as a scene reference would), so the window remembered by
/// GetWindow is seen by every holder: a screen hands its parameters to the window animation and
/// both then know which window is up.
class WindowParam {
public:
    /// A new, empty record.
    WindowParam();
    /// A record with this backdrop and these windows.
    WindowParam(engine::GameObject* canvas, std::vector<engine::GameObject*> windows);

    /// Sets the backdrop object (may be null).
    void SetCanvas(engine::GameObject* canvas);
    /// Replaces the window list.
    void SetWindows(const std::vector<engine::GameObject*>& windows);
    /// Appends a window.
    void AddWindow(engine::GameObject* window);
    /// Number of windows in the list.
    int WindowCount() const { return static_cast<int>(state_->windowList.size()); }
    /// Window `index` of the list without remembering it; null when out of range or destroyed.
    engine::GameObject* PeekWindow(int index) const;

    /// Shows or hides the backdrop.
    void ActiveCanvas(bool on) const;
    /// Window `index` of the list, remembered as the selected window; null (and logged) when the
    /// index is out of range.
    engine::GameObject* GetWindow(int index) const;
    /// The backdrop, or null.
    engine::GameObject* Canvas() const { return state_->canvas.get(); }
    /// The window shown last, or null.
    engine::GameObject* SelectedWindow() const { return state_->selectedWindow.get(); }
    /// True when both name the same record.
    bool SameAs(const WindowParam& other) const { return state_ == other.state_; }

private:
    struct State {
        engine::Handle<engine::GameObject> canvas;
        std::vector<engine::Handle<engine::GameObject>> windowList;
        engine::Handle<engine::GameObject> selectedWindow;
    };
    std::shared_ptr<State> state_;
};

}  // namespace arena

/*
 * Opens a dialog on Escape and wires its two buttons to Resume and to the leave callback. The
 * open_ flag makes a repeated Open or Resume do nothing.
 */
#include "practice/PracticePause.hpp"

#include "platform/ui/TextLocaliser.hpp"
#include "arena/ArenaNotice.hpp"
#include "platform/core/Input.hpp"
#include "platform/core/Log.hpp"

namespace arena {

void PracticePause::Update() {
    // Input hides the key while a text input has the keyboard.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && !open_) Open();
}

void PracticePause::Open() {
    if (open_) return;
    if (!notice) {
        engine::Debug::LogWarning("practice pause without a notice window");
        return;
    }
    open_ = true;
    // The button callbacks hold a handle instead of `this`, because the notice keeps them and
    // could run them after this component is gone; get() then gives null and they do nothing.
    engine::Handle<PracticePause> self(this);
    notice->ConfigureTittle(engine::Localise(engine(), "Paused"));
    notice->Configure(
        engine::Localise(engine(), "Do you want to leave the practice?"),
        [self] {
            if (PracticePause* p = self.get()) p->Resume();
        },
        [self] {
            PracticePause* p = self.get();
            if (!p) return;
            engine::Debug::Log("practice: left from the pause dialog");
            if (p->leave) p->leave();
        });
    notice->HideButtons(true);
    notice->Open(nullptr);
}

void PracticePause::Resume() {
    if (!open_) return;
    open_ = false;
    if (notice) notice->Close(nullptr);
}

}  // namespace arena

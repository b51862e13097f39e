#include "economy/GlobalStoreManager.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

namespace arena::GlobalAPI {

void GlobalStoreManager::Init(const std::vector<const ISlot*>& choiceData) {
    if (initialized) return;
    if (choice) {
        // The list may outlive the store: the selection reaches the store only while it exists.
        engine::Handle<GlobalStoreManager> self(this);
        choice(choiceData, [self](int index) {
            if (self) self->OnChoice(index);
        });
    } else {
        engine::Debug::LogWarning("store has no choice list to fill");
    }
    initialized = true;
}

void GlobalStoreManager::OnChoice(int /*index*/) {}

}  // namespace arena::GlobalAPI

#pragma once
// Listener lists for control events (clicks, value changes, tween ends).
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

/// A list of listeners called in the order they were added. Listeners may add or remove listeners
/// (or invoke the event again) while being called: each call works on the list as it was.
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    /// Adds a listener; returns an id for RemoveListener.
    int AddListener(Listener fn) {
        if (!fn) return 0;
        int id = ++lastId_;
        listeners_.push_back({id, std::make_shared<Listener>(std::move(fn))});
        return id;
    }
    /// Removes the listener with that id (unknown ids are ignored).
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    /// Removes every listener.
    void RemoveAllListeners() { listeners_.clear(); }
    /// Number of listeners.
    size_t listenerCount() const { return listeners_.size(); }
    /// Calls every listener.
    void Invoke(Args... args) const {
        auto snapshot = listeners_;
        for (const Entry& e : snapshot) (*e.fn)(args...);
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<Listener> fn;
    };
    std::vector<Entry> listeners_;
    int lastId_ = 0;
};

}  // namespace engine

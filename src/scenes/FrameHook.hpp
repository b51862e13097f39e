#pragma once
// Per-frame copying of plain values (bar fills, opacities, page numbers) into the controls that
// show them, for game components whose state is not a binding.
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Component.hpp"

namespace arena {

/// Runs its functions after every frame's updates, in the order they were added.
class FrameHook : public engine::Component {
public:
    /// Adds a function run in every LateUpdate.
    void Add(std::function<void()> fn) {
        if (fn) steps_.push_back(std::move(fn));
    }
    void LateUpdate() override {
        for (auto& step : steps_) step();
    }

private:
    std::vector<std::function<void()>> steps_;
};

}  // namespace arena

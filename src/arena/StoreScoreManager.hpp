#pragma once
// A character's fighting record as the store shows it.
#include <string>

#include "platform/core/Component.hpp"
#include "ui/UiSeams.hpp"

namespace arena {

/// The record panel of the store scene: defeats dealt and suffered and the score badge.
class StoreScoreManager : public engine::Component {
public:
    TextBinding defeat_text;
    TextBinding defeated_text;
    /// The badge picture shown.
    std::string sphere_image;
    /// The character shown last.
    std::string lastId;

    /// Loads the record of `id` into the registry's score service and shows it.
    void LoadScore(const std::string& id);
    /// Shows the score service's loaded record.
    void UpdateUI();
};

}  // namespace arena

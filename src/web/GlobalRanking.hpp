#pragma once
// The global ranking window.
#include <string>

#include "web/BaseGlobalRanking.hpp"

namespace arena {

/// The window with the global table of the three periods.
class GlobalRanking : public BaseGlobalRanking {
public:
    /// The window (over its window animation).
    IWindow* window = nullptr;

    /// Opens the window and requests "daily".
    void Open();
    /// Closes the window.
    void Close();
    /// Clears the rows, titles "Global <period> Ranking" and requests the global table.
    void RequestRanking(const std::string& rankType) override;
};

}  // namespace arena

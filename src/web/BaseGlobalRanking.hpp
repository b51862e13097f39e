#pragma once
// The shared part of the ranking windows: requesting a table and showing it in the rows.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "web/BaseGlobalPHP.hpp"
#include "web/PHPData.hpp"
#include "ui/UiSeams.hpp"

namespace arena {

class GlobalRankingSlot;

/// A ranking window's table requests.
class BaseGlobalRanking : public BaseGlobalPHP {
public:
    /// The window's controls.
    struct UI {
        /// The title.
        TextBinding tittleText;
        /// The rows shown, in order.
        std::vector<GlobalRankingSlot*> slotData;
        /// The period selectors' interactable flags ("daily", "week", "month").
        std::vector<FlagBinding> buttonData;

        /// Shows entry i in row i, clearing rows past the table's end.
        void Configure(const std::vector<PHPRankingData>& data);
        /// Clears every row.
        void ResetSlot();
        /// Sets the title.
        void UpdateTittle(const std::string& text);
        /// Makes the period selectors interactable or not.
        void EnableButton(bool flag);
    };

    /// The periods by selector index.
    static constexpr const char* kRankTypes[] = {"daily", "week", "month"};

    /// The window's controls.
    UI _ui;
    /// The last table received.
    std::vector<PHPRankingData> data;
    /// Runs after a table has been shown.
    std::function<void()> onFinishEvent;

    /// Fills the form for board `arg[0]` and period `arg[1]`, then requests the table.
    void Configure(std::function<void()> onFinishEvent, const std::vector<std::string>& arg) override;
    /// Disables the period selectors and posts the form.
    void Request() override;
    /// Shows a table reply.
    void OnRequestSucess(const std::string& result) override;

    /// Selects a period: 0 "daily", 1 "week", 2 "month"; other values do nothing.
    void SelectRankType(int id);
    /// Clears the rows, sets the title and requests the table of `rankType`.
    virtual void RequestRanking(const std::string& rankType) = 0;

private:
    void OnReply(std::uint64_t serial, const std::string& text);
    std::uint64_t serial_ = 0;  // only the reply to the latest request is shown
};

}  // namespace arena

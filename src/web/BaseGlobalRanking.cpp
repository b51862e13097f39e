/*
 * Requests a ranking table and shows its reply in the window's rows. Configure fills the form and
 * calls Request, which numbers the post; OnReply passes only the newest request's text on to
 * OnRequestSucess, which fills the rows.
 */
#include "web/BaseGlobalRanking.hpp"

#include "platform/core/Log.hpp"
#include "web/GlobalRankingSlot.hpp"
#include "web/PHPInterpreter.hpp"
#include "web/WebRequests.hpp"

namespace arena {

void BaseGlobalRanking::UI::Configure(const std::vector<PHPRankingData>& rows) {
    // With 3 entries and 10 rows, rows 0 to 2 are filled and 3 to 9 cleared; entries beyond the
    // last row are not shown. A null row is skipped without shifting the others.
    for (size_t i = 0; i < slotData.size(); ++i) {
        if (!slotData[i]) continue;
        if (i < rows.size())
            slotData[i]->Configure(static_cast<int>(i), rows[i]);
        else
            slotData[i]->Reset();
    }
}

void BaseGlobalRanking::UI::ResetSlot() {
    for (GlobalRankingSlot* slot : slotData)
        if (slot) slot->Reset();
}

void BaseGlobalRanking::UI::UpdateTittle(const std::string& text) { tittleText.Set(text); }

void BaseGlobalRanking::UI::EnableButton(bool flag) {
    for (FlagBinding& button : buttonData) button.Set(flag);
}

void BaseGlobalRanking::Configure(std::function<void()> finish, const std::vector<std::string>& arg) {
    // Checked before anything is stored, so a short argument list leaves the form and the finish
    // action unchanged.
    if (arg.size() < 2) {
        engine::Debug::LogError("ranking request needs a board and a period");
        return;
    }
    onFinishEvent = std::move(finish);
    Form.OverrideValue("ref", "get");
    Form.OverrideValue("uniqueId", arg[0]);
    Form.OverrideValue("rankType", arg[1]);
    ApplyGameId(Form);
    Request();
}

void BaseGlobalRanking::Request() {
    _ui.EnableButton(false);
    if (!_interpreter) {
        engine::Debug::LogError("ranking: no request runner");
        return;
    }
    // If "daily" goes out as 1 and "week" as 2, a late reply to 1 no longer equals serial_ and is
    // dropped.
    const std::uint64_t serial = ++serial_;
    _interpreter->Execute(Url, Form, [handle = engine::Handle<BaseGlobalRanking>(this), serial](const std::string& text) {
        if (BaseGlobalRanking* self = handle.get()) self->OnReply(serial, text);
    });
}

void BaseGlobalRanking::OnReply(std::uint64_t serial, const std::string& text) {
    if (serial != serial_) return;  // a newer request is under way
    if (text.empty()) {
        engine::Debug::Log("Result null");
        return;
    }
    OnRequestSucess(text);
}

void BaseGlobalRanking::OnRequestSucess(const std::string& result) {
    // Parsed into a local list so that a bad reply leaves `data` and the rows alone.
    std::vector<PHPRankingData> rows;
    if (!PHPRankingData::ListFromJson(result, rows)) {
        engine::Debug::LogWarning("Result is not a ranking table");
        return;
    }
    data = std::move(rows);
    _ui.Configure(data);
    _ui.EnableButton(true);
    if (onFinishEvent) onFinishEvent();
}

void BaseGlobalRanking::SelectRankType(int id) {
    if (id < 0 || id > 2) return;
    RequestRanking(kRankTypes[id]);
}

}  // namespace arena

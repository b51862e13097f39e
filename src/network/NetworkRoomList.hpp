#pragma once
// The room list dialog: pages of rooms, password window, joining.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/FeedbackText.hpp"
#include "network/RoomProps.hpp"
#include "platform/core/Component.hpp"
#include "ui/UiSeams.hpp"

namespace arena {

class NetworkClient;
class NetworkRoomSlot;
class NetworkServerChoice;

/// The room list (bound to the menu's room list buttons). Its view draws the slots and the
/// buttons' flags and calls Open, Close, RequestData, ChangeSlot and SelectSlot.
class NetworkRoomList : public engine::Component {
public:
    /// The slots of one page (their number is authored).
    std::vector<NetworkRoomSlot*> slotData;
    /// The page arrows.
    FlagBinding arrowButton{false};
    /// The category buttons.
    FlagBinding menuButton{false};
    /// Window, notice, server choice (connection on demand) and session (null: the registry's).
    IWindow* window = nullptr;
    INotice* notice = nullptr;
    NetworkServerChoice* serverChoice = nullptr;
    NetworkClient* client = nullptr;
    /// The scene's translator of the error messages (none: English).
    TranslateText translate;
    /// While the list is shown it asks again for its category this often (seconds; 0: never), and
    /// redraws the page it is on only when the rooms changed.
    float refreshSeconds = 3.0f;

    /// The received rooms, in server order.
    std::vector<RoomProps> networkData;
    /// The current page, from 1.
    int dataIndex = 1;
    /// The room chosen last.
    RoomProps roomProps;

    /// Opens the list (connecting on demand first) and asks for the "Open" rooms.
    void Open();
    /// Closes the window.
    void Close();
    /// Closes the window, then runs `onClose`.
    void Close(std::function<void()> onClose);
    /// Asks for the rooms of `param`: "Open", "Private" or "Aposta".
    void RequestData(const std::string& param);
    /// The category last asked for ("Open", "Private", "Aposta"; empty before the first request).
    std::string category;
    /// Next page (true) or previous page (false), wrapping.
    void ChangeSlot(bool right);
    /// Chooses the room in slot `id` of the current page.
    void SelectSlot(int id);
    /// Redraws the current page.
    void Configure();
    /// The last page (1 for an empty list).
    int LastPage() const;
    /// True while the window shows the list (between a request of a category and the closing).
    bool Listing() const { return listing_; }

    void Update() override;

private:
    NetworkClient* Client() const;
    void Ask(bool refresh);
    void OnListReply(const std::string& text);
    void OnRoomData(const std::string& text);
    void OnRefreshData(const std::string& text);
    void Reopen();
    void EmptySlots();
    void OpenPassword();
    void Join(const std::string& password);
    void OnJoinRefused(const std::string& code);
    void ShowError(const std::string& message, std::function<void()> followUp);

    // The requests not answered yet, oldest first: the server answers them in order, each answer
    // naming no category.
    struct Asked {
        std::string category;
        bool refresh = false;  // asked by the timer, not by the player
    };
    std::deque<Asked> asked_;
    bool listing_ = false;       // the window shows the list
    float sinceRequest_ = 0.0f;  // seconds since the list was last asked for
    std::string shownText_;      // the answer the slots show
};

}  // namespace arena

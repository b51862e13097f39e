// Headless game clients, each on its own thread with its own engine, against the real
// arena-server over loopback: login, room list, creation and joining with a password, respawns
// that create every fighter on every member, state replication, chat, defeats, leaving, and a
// player lost in the middle of a match.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "NetworkTestSupport.hpp"
#include "ServerProcess.hpp"
#include "fighter/BasePlayerInstance.hpp"
#include "fighter/ControllerRenderer.hpp"
#include "fighter/PlayerConfiguration.hpp"
#include "fighter/PlayerInstance.hpp"
#include "network/ArenaChat.hpp"
#include "network/CreateRoomChoice.hpp"
#include "network/NetworkClient.hpp"
#include "network/NetworkNames.hpp"
#include "network/NetworkRoomList.hpp"
#include "network/NetworkRoomSlot.hpp"
#include "network/NetworkServerChoice.hpp"
#include "network/NetworkSubsystem.hpp"
#include "network/Room.hpp"

namespace arena::test {
namespace {
using namespace std::chrono_literals;

/// Peer time-outs of a test about losing a peer: short, so that the loss shows within seconds.
/// Every other test keeps the shipped time-outs, so that a loaded machine stalling a process
/// for a second or two does not end its sessions.
constexpr std::uint32_t kShortServerTimeoutMs = 1500;
constexpr std::uint32_t kShortClientTimeoutMs = 2000;

/// One client world driven on its own thread; the test hands it work and waits for conditions.
class ClientThread {
public:
    /// `peerTimeoutMs` 0 keeps the client's shipped peer time-out.
    explicit ClientThread(std::string label, std::uint32_t peerTimeoutMs = 0)
        : label_(std::move(label)), peerTimeoutMs_(peerTimeoutMs) {
        thread_ = std::thread([this] { Loop(); });
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return ready_; });
    }
    ~ClientThread() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        thread_.join();
    }

    /// Runs `f(world)` on the client's thread between two frames and returns its result.
    template <class F>
    auto Run(F f) -> decltype(f(std::declval<ClientWorld&>())) {
        using R = decltype(f(std::declval<ClientWorld&>()));
        auto task = std::make_shared<std::packaged_task<R(ClientWorld&)>>(std::move(f));
        std::future<R> result = task->get_future();
        {
            std::lock_guard lock(mutex_);
            work_.push_back([task](ClientWorld& w) { (*task)(w); });
        }
        return result.get();
    }
    /// Waits until `pred(world)` holds, checking between frames; false after `timeout`.
    bool WaitFor(const std::function<bool(ClientWorld&)>& pred, std::chrono::milliseconds timeout = 5000ms) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (Run(pred)) return true;
            std::this_thread::sleep_for(10ms);
        }
        return Run(pred);
    }

private:
    void Loop() {
        engine::net::ClientOptions options;
        if (peerTimeoutMs_ != 0) options.peerTimeoutMs = peerTimeoutMs_;
        options.connectTimeoutMs = 3000;
        ClientWorld world(label_, nullptr, options);
        {
            std::lock_guard lock(mutex_);
            ready_ = true;
        }
        cv_.notify_all();
        for (;;) {
            std::deque<std::function<void(ClientWorld&)>> work;
            {
                std::lock_guard lock(mutex_);
                if (stop_) break;
                work.swap(work_);
            }
            for (auto& w : work) w(world);
            world.Frame();
            std::this_thread::sleep_for(4ms);
        }
    }

    std::string label_;
    std::uint32_t peerTimeoutMs_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void(ClientWorld&)>> work_;
    bool ready_ = false;
    bool stop_ = false;
};

/// The dialogs of the menu scene, with recording windows and notice; made on the client's thread.
struct Menu {
    FakeNotice notice;
    FakeWindow listWindow, formWindow, menuWindow, serverWindow;
    NetworkServerChoice* servers = nullptr;
    NetworkRoomList* list = nullptr;
    CreateRoomChoice* create = nullptr;
    std::vector<NetworkRoomSlot*> slots;
};

class OnlineFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server enforces the game's data: give it the test world's map, upgrades and hero.
        gameData_ = std::filesystem::temp_directory_path() / ("arena_online_data_" + std::to_string(::getpid()));
        std::filesystem::create_directories(gameData_ / "catalogue");
        std::ofstream(gameData_ / "maps.json") << R"({"maps":[{"id":0}]})";
        std::ofstream(gameData_ / "upgrades.json")
            << R"({"upgrades":[{"Type":0,"Data":[]},{"Type":1,"Data":[]},{"Type":2,"Data":[]}]})";
        std::ofstream(gameData_ / "catalogue" / "hero.json")
            << R"({"characters":[{"id":"hero","Data":[{"skinData":[{},{}]},{"skinData":[{},{}]}]}]})";
        StartServer({});
    }
    /// (Re)starts the server with the test's game data and `extraArgs`.
    void StartServer(const std::vector<std::string>& extraArgs) {
        server_ = std::make_unique<server::test::ServerProcess>();
        std::vector<std::string> args{"--game-data", gameData_.string()};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        ASSERT_TRUE(server_->Start(args)) << "arena-server did not start";
    }
    void TearDown() override {
        server_.reset();
        std::error_code ec;
        std::filesystem::remove_all(gameData_, ec);
    }
    std::filesystem::path gameData_;

    /// Builds the menu dialogs on `c` (in its "Game" scene) and returns them.
    std::shared_ptr<Menu> MakeMenu(ClientThread& c) {
        auto menu = std::make_shared<Menu>();
        const std::uint16_t port = server_->Port();
        c.Run([menu, port](ClientWorld& w) {
            engine::GameObject* go = w.e.CreateObject("Dialogs");
            menu->servers = go->AddComponent<NetworkServerChoice>();
            menu->servers->hostConfig = {HostConfig{"Local", "", {Host{"127.0.0.1", port}}}};
            menu->servers->notice = &menu->notice;
            menu->servers->window = &menu->serverWindow;
            menu->list = go->AddComponent<NetworkRoomList>();
            menu->list->window = &menu->listWindow;
            menu->list->notice = &menu->notice;
            menu->list->serverChoice = menu->servers;
            for (int i = 0; i < 4; ++i) {
                menu->slots.push_back(w.e.CreateObject("Slot")->AddComponent<NetworkRoomSlot>());
                menu->list->slotData.push_back(menu->slots.back());
            }
            menu->create = go->AddComponent<CreateRoomChoice>();
            menu->create->formWindow = &menu->formWindow;
            menu->create->menuWindow = &menu->menuWindow;
            menu->create->notice = &menu->notice;
            menu->create->serverChoice = menu->servers;
            for (const auto& m : w.othersData.matchList) menu->create->matchData.push_back(&m);
            for (const auto& t : w.othersData.characterTypeList) menu->create->characterData.push_back(&t);
            for (const auto& g : w.othersData.gameModeList) menu->create->gameData.push_back(&g);
            menu->create->roomData.gameTypeProperty = &w.othersData.gameTypeList[0];
            return 0;
        });
        return menu;
    }

    static bool InArena(ClientWorld& w) {
        return w.e.activeScene().name == "Multiplayer" && w.client->isPlaying && Room::instance != nullptr;
    }
    static int LocalId(ClientWorld& w) { return static_cast<int>(w.client->LocalPlayerId()); }
    /// Ids and owner flags of the fighters a client has.
    static std::vector<std::pair<int, bool>> FighterIds(ClientWorld& w) {
        std::vector<std::pair<int, bool>> out;
        for (PlayerInstance* p : w.Fighters())
            if (p->Configuration()->Configured()) out.emplace_back(p->NetworkID(), p->IsNetworkClient());
        std::sort(out.begin(), out.end());
        return out;
    }
    // The arena's parts as a check sees them: a client that has left the arena (a lost session
    // sends it back to the menu) has none, and the check fails instead of crashing the run.
    static bool Respawn(ClientWorld&) {
        if (!Room::instance) return false;
        Room::instance->Respaw(false);
        return true;
    }
    static bool ArenaSaw(ClientWorld& w, const std::string& event) { return w.Arena() && w.Arena()->Saw(event); }
    /// The first line of the arena's chat (or, with `log`, of its room log) containing `text`, "" when none.
    static std::string ArenaLine(ClientWorld& w, const std::string& text, bool log = false) {
        const ArenaChat* chat = w.ArenaChatPanel();
        if (!chat) return "";
        for (const auto& l : log ? chat->messageList : chat->messageChatList)
            if (l.find(text) != std::string::npos) return l;
        return "";
    }

    /// Creates a protected room through the creation dialog of `c`; true once it is in the arena.
    bool CreateRoom(ClientThread& c, const std::shared_ptr<Menu>& menu, const std::string& name,
                    const std::string& password) {
        c.Run([menu, name, password](ClientWorld&) {
            menu->create->Open();  // connects on demand first
            return 0;
        });
        if (!c.WaitFor([menu](ClientWorld&) { return menu->create->screen == CreateRoomChoice::Screen::RoomInfo; }))
            return false;
        c.Run([menu, name, password](ClientWorld&) {
            menu->create->SetRoomName(name);
            menu->create->SetRoomPassword(password);
            menu->create->ApplyRoomInfo();
            menu->create->ApplyRoomConfig();
            menu->create->ChooseMap(0);
            menu->create->ApplyRoomOptions();
            return 0;
        });
        return c.WaitFor(InArena);
    }

    /// Joins room `name` from the room list of `c` with `password` ("" for an open room).
    std::string JoinFromList(ClientThread& c, const std::shared_ptr<Menu>& menu, const std::string& password) {
        c.Run([menu](ClientWorld&) {
            menu->list->Open();  // connects on demand, then lists the open rooms
            return 0;
        });
        // Connected and logged in, the list opens and asks for the open rooms; only after that
        // listing arrived may the test ask for the private ones, or the late open listing would
        // replace them.
        if (!c.WaitFor([menu](ClientWorld& w) {
                return w.client->IsConnected() && menu->listWindow.open && menu->list->menuButton.Get();
            }))
            return "not connected";
        if (!password.empty())
            c.Run([menu](ClientWorld&) {
                menu->list->RequestData("Private");
                return 0;
            });
        if (!c.WaitFor([menu](ClientWorld&) { return menu->slots[0]->button.Get(); })) return "no room listed";
        c.Run([menu](ClientWorld&) {
            menu->list->SelectSlot(0);
            return 0;
        });
        if (!password.empty()) {
            const bool asked = c.Run([menu, password](ClientWorld&) {
                return menu->notice.inputMode && menu->notice.title == "Password" && menu->notice.Submit(password);
            });
            if (!asked) return "no password window";
        }
        return "";
    }

    std::unique_ptr<server::test::ServerProcess> server_;
};

TEST_F(OnlineFlowTest, TwoPlayersMeetInAProtectedRoomFightAndChat) {
    ClientThread alice("alice"), bob("bob");
    auto aliceMenu = MakeMenu(alice);
    auto bobMenu = MakeMenu(bob);
    bob.Run([](ClientWorld& w) {
        w.SignIn("ImpostorAdmin", "", 2, 1);  // without a ticket only the chosen name counts
        return 0;
    });

    ASSERT_TRUE(CreateRoom(alice, aliceMenu, "Den", "abc"));
    const int aliceId = alice.Run(LocalId);
    EXPECT_TRUE(alice.Run([](ClientWorld& w) { return w.Arena() && w.Arena()->configured.has_value(); }));

    // Bob sees the room as protected, without its password.
    ASSERT_EQ(JoinFromList(bob, bobMenu, "xyz"), "");
    EXPECT_EQ(bob.Run([bobMenu](ClientWorld&) { return bobMenu->list->roomProps.roomPassword; }),
              std::string(wire::kPasswordMarker));
    ASSERT_TRUE(bob.WaitFor([bobMenu](ClientWorld&) { return bobMenu->notice.text == "Wrong password, try another one!"; }));
    // Closing the error brings the password window back; the right password gets in.
    ASSERT_TRUE(bob.Run([bobMenu](ClientWorld&) {
        return bobMenu->notice.PressClose() && bobMenu->notice.inputMode && bobMenu->notice.Submit("abc");
    }));
    ASSERT_TRUE(bob.WaitFor(InArena));
    const int bobId = bob.Run(LocalId);
    ASSERT_NE(aliceId, bobId);

    // Both respawn: every member gets every fighter, owner variant on its owner only.
    ASSERT_TRUE(alice.Run(Respawn));
    ASSERT_TRUE(bob.Run(Respawn));
    const std::vector<std::pair<int, bool>> onAlice{{std::min(aliceId, bobId), aliceId < bobId},
                                                    {std::max(aliceId, bobId), aliceId > bobId}};
    std::vector<std::pair<int, bool>> onBob = onAlice;
    for (auto& [id, owner] : onBob) owner = id == bobId;
    ASSERT_TRUE(alice.WaitFor([&](ClientWorld& w) { return FighterIds(w) == onAlice; }));
    ASSERT_TRUE(bob.WaitFor([&](ClientWorld& w) { return FighterIds(w) == onBob; }));

    // Alice's fighter is put somewhere else and lands there; Bob's replica of it follows the stream.
    alice.Run([aliceId](ClientWorld& w) {
        for (PlayerInstance* p : w.Fighters())
            if (p->NetworkID() == aliceId) p->transform().SetPosition({3.0f, 2.0f});
        return 0;
    });
    engine::Vector2 landed{};
    ASSERT_TRUE(alice.WaitFor([aliceId, &landed](ClientWorld& w) {
        for (PlayerInstance* p : w.Fighters())
            // Below where it was put: right after the move the fighter may still count as grounded.
            if (p->NetworkID() == aliceId && p->Grounded && std::abs(p->transform().position().x - 3.0f) < 0.05f &&
                p->transform().position().y < 1.9f) {
                landed = p->transform().position();
                return true;
            }
        return false;
    }));
    EXPECT_TRUE(bob.WaitFor([aliceId, landed](ClientWorld& w) {
        for (PlayerInstance* p : w.Fighters())
            if (p->NetworkID() == aliceId) {
                const engine::Vector2 at = p->transform().position();
                return std::abs(at.x - landed.x) < 0.05f && std::abs(at.y - landed.y) < 0.05f;
            }
        return false;
    }));

    // Arena chat: the line reaches Bob with its tags shown as text and the server's name for Alice.
    ASSERT_TRUE(alice.Run([](ClientWorld& w) {
        if (!w.ArenaChatPanel()) return false;
        w.ArenaChatPanel()->chat = "<color=red>hey";
        w.ArenaChatPanel()->EnviarMensagem();
        return true;
    }));
    ASSERT_TRUE(bob.WaitFor([](ClientWorld& w) { return !ArenaLine(w, "hey").empty(); }));
    const std::string line = bob.Run([](ClientWorld& w) { return ArenaLine(w, "hey"); });
    EXPECT_EQ(line.find("<color=red>hey"), std::string::npos) << line;
    EXPECT_NE(line.find("&lt;color=red>hey"), std::string::npos) << line;
    // Bob is a guest: shown under the name he chose, but his claimed privilege and ranking were
    // not believed, so his name tag carries neither the admin prefix nor a ranking badge.
    EXPECT_TRUE(alice.WaitFor([](ClientWorld& w) { return !ArenaLine(w, "ImpostorAdmin", true).empty(); }));
    const std::string bobTag = alice.Run([bobId](ClientWorld& w) {
        for (PlayerInstance* p : w.Fighters())
            if (p->NetworkID() == bobId && p->Renderer()) return p->Renderer()->nickname;
        return std::string();
    });
    EXPECT_NE(bobTag.find("ImpostorAdmin"), std::string::npos) << bobTag;
    EXPECT_EQ(bobTag.find("[ADM]"), std::string::npos) << bobTag;
    EXPECT_EQ(bobTag.find("[#"), std::string::npos) << bobTag;

    // Bob defeats Alice: Alice's defeat is confirmed, Bob is paid, both logs carry the kill.
    ASSERT_TRUE(alice.Run([bobId](ClientWorld&) {
        if (!Room::instance) return false;
        Room::instance->Death(bobId);
        return true;
    }));
    EXPECT_TRUE(alice.WaitFor([](ClientWorld& w) { return ArenaSaw(w, "defeated"); }));
    EXPECT_TRUE(bob.WaitFor([](ClientWorld& w) { return ArenaSaw(w, "kill"); }));
    EXPECT_TRUE(alice.Run([](ClientWorld& w) { return w.Arena() && !w.Arena()->Saw("kill"); }));
    EXPECT_TRUE(alice.WaitFor([aliceId](ClientWorld& w) {
        for (auto& [id, owner] : FighterIds(w))
            if (id == aliceId) return false;
        return true;
    })) << "the defeated fighter is removed";

    // Bob leaves: back in the menu, and gone from Alice's arena.
    bob.Run([](ClientWorld& w) {
        w.client->AbandonarPartida();
        return 0;
    });
    EXPECT_TRUE(bob.WaitFor([](ClientWorld& w) { return w.e.activeScene().name == "Game" && !w.client->isPlaying; }));
    EXPECT_TRUE(alice.WaitFor([](ClientWorld& w) { return FighterIds(w).empty(); }));
    EXPECT_TRUE(bob.Run([](ClientWorld& w) { return w.client->IsConnected() && w.Fighters().empty(); }));
}

TEST_F(OnlineFlowTest, APlayerLostMidMatchDisappearsFromTheOthers) {
    StartServer({"--peer-timeout-ms", std::to_string(kShortServerTimeoutMs)});
    ClientThread alice("alice2", kShortClientTimeoutMs), carol("carol", kShortClientTimeoutMs);
    auto aliceMenu = MakeMenu(alice);
    auto carolMenu = MakeMenu(carol);
    ASSERT_TRUE(CreateRoom(alice, aliceMenu, "Open", ""));
    ASSERT_EQ(JoinFromList(carol, carolMenu, ""), "");
    ASSERT_TRUE(carol.WaitFor(InArena));
    ASSERT_TRUE(carol.Run(Respawn));
    const int carolId = carol.Run(LocalId);
    ASSERT_TRUE(alice.WaitFor([carolId](ClientWorld& w) {
        auto ids = FighterIds(w);
        return ids.size() == 1 && ids[0].first == carolId && !ids[0].second;
    }));
    // Carol's client vanishes without a word.
    carol.Run([](ClientWorld& w) {
        static_cast<EnetTransport&>(w.client->Net()->Transport()).Connection().Abandon();
        return 0;
    });
    EXPECT_TRUE(alice.WaitFor([](ClientWorld& w) { return w.Fighters().empty(); }, 6000ms));
    // The server goes down in the middle of Alice's match: she returns to the scene at index 1.
    ASSERT_TRUE(alice.Run([](ClientWorld& w) { return w.client->isPlaying; }));
    server_->Stop(9);
    EXPECT_TRUE(alice.WaitFor(
        [](ClientWorld& w) { return !w.client->isPlaying && !w.client->IsConnected() && w.e.activeScene().buildIndex == 1; },
        6000ms));
}

}  // namespace
}  // namespace arena::test

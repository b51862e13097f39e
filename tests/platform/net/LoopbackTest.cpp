// Client connections against a server host over loopback, both driven from this thread.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

#include <enet/enet.h>

#include "platform/net/CallNames.hpp"
#include "platform/net/ClientConnection.hpp"
#include "platform/net/Codec.hpp"
#include "platform/net/EnetSupport.hpp"
#include "platform/net/ServerHost.hpp"

namespace engine::net {
namespace {

using Clock = std::chrono::steady_clock;

// The newest event of kind E in a list of client or server events; null when there is none.
template <class E, class Event>
const E* LastOf(const std::vector<Event>& events) {
    // Walks from the back so that the newest match wins. The result points into the vector, so
    // clearing or growing the list can leave it dangling; look the event up again after pumping,
    // or copy it first.
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if (auto* e = std::get_if<E>(&*it)) return e;
    return nullptr;
}

// A connection together with the events kept from it. No test clears this list, so Last and Count
// look back over the client's whole life, unlike the server's list, which tests clear between
// steps.
struct Client {
    explicit Client(ClientOptions o = Quiet()) : net(std::move(o)) {}
    // The starting point for all test clients: short time-outs and a log that discards its lines.
    // Tests that need a call list, another time-out or the log change a copy of it.
    static ClientOptions Quiet() {
        ClientOptions o;
        o.connectTimeoutMs = 2000;
        o.peerTimeoutMs = 2000;
        o.log = [](std::string_view) {};
        return o;
    }
    template <class E>
    const E* Last() const {
        return LastOf<E>(events);
    }
    // Gives a running total, not the number since the last look. A test with two rounds therefore
    // expects 1 after the first and 2 after the second.
    template <class E>
    int Count() const {
        int n = 0;
        for (const auto& e : events)
            if (std::holds_alternative<E>(e)) ++n;
        return n;
    }
    ClientConnection net;
    std::vector<ClientEvent> events;
};

// Nothing here runs in the background: server and clients advance only when the test drives them.
// WaitUntil repeats Pump until its condition holds, and Pump polls the server, ticks it when due
// and collects each client's events. Anything that depends on the other end must be waited for
// this way; a plain sleep would move no packets.
class Loopback : public ::testing::Test {
protected:
    static ServerOptions Options(std::size_t maxPlayers = 4, std::string password = "") {
        ServerOptions o;
        o.bindAddress = "127.0.0.1";
        // Port 0 lets the system choose a free port, so parallel test runs do not collide. Clients
        // must ask server.Port() for the real one.
        o.port = 0;
        o.maxPlayers = maxPlayers;
        o.password = std::move(password);
        // The shipped peer time-out: server and clients share this thread, and a loaded machine
        // holding it up for a moment must not make the server drop its clients.
        return o;
    }

    // A failed ASSERT returns from this helper alone; the calling test records the failure and
    // continues.
    void StartServer(const ServerOptions& o) {
        std::string error;
        ASSERT_TRUE(server.Start(o, error)) << error;
    }
    void StartServer(std::size_t maxPlayers = 4, std::string password = "") {
        StartServer(Options(maxPlayers, std::move(password)));
    }

    // Services every client and keeps what it reported.
    void ServiceClients() {
        for (Client* c : clients)
            for (ClientEvent& e : c->net.Service()) c->events.push_back(std::move(e));
    }

    // One round of the loop. Client input is taken in first, so that a tick in the same round can
    // already use it, and the clients are serviced last to pick up what has reached them.
    void Pump() {
        server.Poll(1, serverEvents);
        // Ticks only when one is due. Rounds follow each other much faster than ticks, and ticking
        // in each of them would speed up the server's sending rate.
        if (server.NowMs() >= server.NextTickDueMs()) server.Tick(serverEvents);
        ServiceClients();
    }

    // The condition is tested before the clock, so a result produced by the last round still
    // counts even when the limit has passed. If the condition holds from the start, nothing is
    // pumped at all.
    bool WaitUntil(const std::function<bool()>& pred, int ms = 3000) {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (!pred()) {
            if (Clock::now() > until) return false;
            Pump();
        }
        return true;
    }

    // Sees everything since serverEvents was last cleared. Clear the list before triggering
    // something new, or an older event of the same kind ends the wait at once.
    template <class E>
    const E* ServerLast() const {
        return LastOf<E>(serverEvents);
    }

    // The client lives behind a unique_ptr, so the returned reference and the raw pointer in
    // clients stay valid when owned grows.
    Client& NewClient(ClientOptions o = Client::Quiet()) {
        owned.push_back(std::make_unique<Client>(std::move(o)));
        clients.push_back(owned.back().get());
        return *owned.back();
    }

    // Connects and answers the login as the game would; the client's player id.
    PlayerId LogIn(Client& c, const std::string& password = "") {
        // An earlier client's LoginRequest would otherwise satisfy the wait below, and the wrong
        // player would be accepted.
        serverEvents.clear();
        EXPECT_TRUE(c.net.Connect("127.0.0.1", server.Port(), password, {Value("1"), Value("n")}));
        // A refusal ends the wait too, so a failed login shows up quickly rather than after the
        // full time limit. In that case there is no request to accept.
        EXPECT_TRUE(
            WaitUntil([&] { return ServerLast<LoginRequest>() != nullptr || c.Last<ConnectFailedEvent>(); }));
        if (const LoginRequest* r = ServerLast<LoginRequest>()) server.Accept(r->player);
        // The client counts as connected only after the answer to its login has arrived, so this
        // wait has to follow Accept.
        EXPECT_TRUE(WaitUntil([&] { return c.net.IsConnected(); }));
        return c.net.LocalPlayerId();
    }

    // Members are destroyed in reverse order, so the clients held by owned are gone before the
    // server is.
    ServerHost server;
    std::vector<ServerEvent> serverEvents;
    std::vector<std::unique_ptr<Client>> owned;
    std::vector<Client*> clients;
};

TEST_F(Loopback, AcceptedLoginGivesPlayerIdLoginValuesAndTheSessionView) {
    StartServer();
    Client& c = NewClient();
    ASSERT_TRUE(c.net.Connect("127.0.0.1", server.Port(), "", {Value("1"), Value("name"), Value(7)}));
    ASSERT_TRUE(WaitUntil([&] { return ServerLast<LoginRequest>() != nullptr; }));
    // Taken as a copy, because later rounds add to serverEvents and may move its elements.
    const LoginRequest login = *ServerLast<LoginRequest>();
    EXPECT_EQ(login.loginValues, (Values{Value("1"), Value("name"), Value(7)}));
    // rfind with position 0 is a starts-with test. The client's own port follows the colon and
    // cannot be known beforehand.
    EXPECT_EQ(login.address.rfind("127.0.0.1:", 0), 0u);
    server.Accept(login.player);
    // Sent right behind the acceptance, without waiting for the client. Once this call has
    // arrived, the ConnectedEvent must already be in the list, which is checked next.
    server.SendCall(login.player, kSessionView, "ConectadoComSucesso", {Value(3)});
    ASSERT_TRUE(WaitUntil([&] { return c.Last<CallReceivedEvent>() != nullptr; }));
    ASSERT_NE(c.Last<ConnectedEvent>(), nullptr);
    EXPECT_EQ(c.Last<ConnectedEvent>()->playerId, login.player);
    EXPECT_EQ(c.net.LocalPlayerId(), login.player);
    EXPECT_EQ(c.Last<CallReceivedEvent>()->method, "ConectadoComSucesso");
    EXPECT_EQ(c.Last<CallReceivedEvent>()->args, Values{Value(3)});
    EXPECT_EQ(server.PlayerCount(), 1u);
}

// One way for a login to fail. fillServer lets another player take the single place first;
// gameRefuses has the test answer the request with Refuse. With neither flag set, the server turns
// the client away on the password alone.
struct Refusal {
    const char* name;
    std::string serverPassword;
    std::string clientPassword;
    bool fillServer;
    bool gameRefuses;
    FailCode expected;
};

void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.name;
}

// Loopback already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in Test a second time.
class LoginRefusal : public Loopback, public ::testing::WithParamInterface<Refusal> {};

TEST_P(LoginRefusal, ReachesTheClientWithItsCode) {
    const Refusal& r = GetParam();
    // With a single place, one logged-in player is enough to fill the server.
    StartServer(/*maxPlayers=*/1, r.serverPassword);
    if (r.fillServer) {
        Client& first = NewClient();
        ASSERT_NE(LogIn(first, r.clientPassword), 0u);
    }
    // Keeps the first client's request from being mistaken for one from the client under test.
    serverEvents.clear();
    Client& c = NewClient();
    ASSERT_TRUE(c.net.Connect("127.0.0.1", server.Port(), r.clientPassword, {Value("1")}));
    // Only in this case does a request get as far as the game. The other rows are refused by the
    // server itself, so waiting for a LoginRequest there would run into the time limit.
    if (r.gameRefuses) {
        ASSERT_TRUE(WaitUntil([&] { return ServerLast<LoginRequest>() != nullptr; }));
        server.Refuse(ServerLast<LoginRequest>()->player, FailCode::LoginRejected, "bad values");
    }
    ASSERT_TRUE(WaitUntil([&] { return c.Last<ConnectFailedEvent>() != nullptr; }));
    EXPECT_EQ(c.Last<ConnectFailedEvent>()->code, r.expected);
    if (r.gameRefuses) {
        EXPECT_EQ(c.Last<ConnectFailedEvent>()->text, "bad values");
    }
    // A refused client must not have looked connected for a moment either, and it has to end up
    // fully disconnected.
    EXPECT_EQ(c.Count<ConnectedEvent>(), 0);
    EXPECT_EQ(c.net.State(), ConnectionState::Disconnected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoginRefusal,
    ::testing::Values(Refusal{"WrongPassword", "secret", "guess", false, false, FailCode::InvalidPassword},
                      Refusal{"ServerFull", "", "", true, false, FailCode::ServerFull},
                      Refusal{"RefusedByTheGame", "", "", false, true, FailCode::LoginRejected}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

TEST_F(Loopback, NoServerMeansFailedToConnect) {
    ClientOptions o = Client::Quiet();
    o.connectTimeoutMs = 300;
    Client& c = NewClient(o);
    // Connect returns true because it only starts the attempt. ENet runs over UDP, where a port
    // nobody serves does not refuse a connection as TCP would, so the failure comes from the 300
    // ms time-out, well inside the 3 s wait.
    ASSERT_TRUE(c.net.Connect("127.0.0.1", 9, "", {}));  // nothing listens there
    ASSERT_TRUE(WaitUntil([&] { return c.Last<ConnectFailedEvent>() != nullptr; }, 3000));
    EXPECT_EQ(c.Last<ConnectFailedEvent>()->code, FailCode::FailedToConnect);
}

TEST_F(Loopback, ObjectsCallsAndStateReachTheRightClients) {
    StartServer();
    Client& a = NewClient();
    Client& b = NewClient();
    const PlayerId ida = LogIn(a);
    const PlayerId idb = LogIn(b);
    // The owner is given the template "Owner" and the other player "Replica", as the events below
    // confirm. The layout vvsf describes the streamed state: two vectors, a string and a float.
    const ViewId fighter = server.CreateObject(ida, "Replica", "Owner", {Value("a"), Value(5)}, "vvsf");
    ASSERT_NE(fighter, 0u);
    server.Show(fighter, ida);
    server.Show(fighter, idb);
    ASSERT_TRUE(WaitUntil([&] { return a.Last<ObjectCreatedEvent>() && b.Last<ObjectCreatedEvent>(); }));
    EXPECT_EQ(a.Last<ObjectCreatedEvent>()->templateName, "Owner");
    EXPECT_TRUE(a.Last<ObjectCreatedEvent>()->isMine);
    EXPECT_EQ(b.Last<ObjectCreatedEvent>()->templateName, "Replica");
    EXPECT_FALSE(b.Last<ObjectCreatedEvent>()->isMine);
    EXPECT_EQ(b.Last<ObjectCreatedEvent>()->initialData, (Values{Value("a"), Value(5)}));
    EXPECT_EQ(b.Last<ObjectCreatedEvent>()->ownerId, ida);

    // Only the owner may stream; the other client's layer refuses before sending.
    EXPECT_FALSE(b.net.SendState(fighter, {Value(Vec3{}), Value(Vec3{}), Value("I"), Value(1.0f)}));
    // Being the owner is not enough: two values do not fit a layout of four, and the call returns
    // false before anything is sent.
    EXPECT_FALSE(a.net.SendState(fighter, {Value(Vec3{}), Value("wrong layout")}));
    // Read just before sending, because the event carries the sender's time in seconds rather than
    // the time of arrival.
    const double sentAt = a.net.NetworkTime();
    ASSERT_TRUE(a.net.SendState(fighter, {Value(Vec3{1.5f, 2, 0}), Value(Vec3{}), Value("R"), Value(0.75f)}));
    ASSERT_TRUE(WaitUntil([&] { return b.Last<StateReceivedEvent>() != nullptr; }));
    const StateReceivedEvent& s = *b.Last<StateReceivedEvent>();
    EXPECT_EQ(s.viewId, fighter);
    EXPECT_EQ(s.values, (Values{Value(Vec3{1.5f, 2, 0}), Value(Vec3{}), Value("R"), Value(0.75f)}));
    EXPECT_NEAR(s.senderTime, sentAt, 0.06);
    EXPECT_EQ(a.Count<StateReceivedEvent>(), 0) << "the owner gets no echo of its own state";

    // Calls from a client arrive at the server with the caller's id.
    serverEvents.clear();
    // b does not own the object, yet the call is accepted: calling requires that the object is
    // visible, while streaming requires ownership.
    ASSERT_TRUE(b.net.SendCall(fighter, "Poke", {Value(1)}));
    ASSERT_TRUE(WaitUntil([&] { return ServerLast<PeerCall>() != nullptr; }));
    EXPECT_EQ(ServerLast<PeerCall>()->player, idb);
    EXPECT_EQ(ServerLast<PeerCall>()->viewId, fighter);
    EXPECT_EQ(ServerLast<PeerCall>()->method, "Poke");

    server.DestroyObject(fighter);
    ASSERT_TRUE(WaitUntil([&] { return a.Last<ObjectDestroyedEvent>() && b.Last<ObjectDestroyedEvent>(); }));
    // The client forgets the object along with the event, so the call after it is refused locally.
    EXPECT_EQ(a.net.Object(fighter), nullptr);
    EXPECT_FALSE(b.net.SendCall(fighter, "Poke", {}));
}

TEST_F(Loopback, CallsInTheSharedListTravelAsNumbersAndOthersByName) {
    const CallNames names{"OpenServerList", "ServerList"};
    ServerOptions o = Options();
    // Both ends get the same list, because a login with a different one is refused.
    o.callNames = names;
    StartServer(o);
    ClientOptions co = Client::Quiet();
    co.callNames = names;
    Client& c = NewClient(co);
    const PlayerId id = LogIn(c);
    ASSERT_NE(id, 0u);

    serverEvents.clear();
    ASSERT_TRUE(c.net.SendCall(kSessionView, "OpenServerList", {}));
    ASSERT_TRUE(WaitUntil([&] { return ServerLast<PeerCall>() != nullptr; }));
    // The event carries the name even though a number was sent; the receiver looks it up in its
    // own list. The game cannot tell the two forms apart.
    EXPECT_EQ(ServerLast<PeerCall>()->method, "OpenServerList");
    serverEvents.clear();
    ASSERT_TRUE(c.net.SendCall(kSessionView, "Unlisted", {Value(1)}));
    ASSERT_TRUE(WaitUntil([&] { return ServerLast<PeerCall>() != nullptr; }));
    EXPECT_EQ(ServerLast<PeerCall>()->method, "Unlisted");

    server.SendCall(id, kSessionView, "ServerList", {Value("[]")});
    // This overload takes a list of players, and the name is one that neither list contains.
    server.SendCall(std::vector<PlayerId>{id}, kSessionView, "Elsewhere", {});
    ASSERT_TRUE(WaitUntil([&] { return c.Count<CallReceivedEvent>() == 2; }));
    // Both calls came over the reliable path in the order they were sent, so they are the last two
    // events: "ServerList" second to last, "Elsewhere" last.
    EXPECT_EQ(std::get<CallReceivedEvent>(c.events[c.events.size() - 2]).method, "ServerList");
    EXPECT_EQ(c.Last<CallReceivedEvent>()->method, "Elsewhere");
}

TEST_F(Loopback, APeerWithAnotherCallListIsRefusedAtLoginWithTheReason) {
    ServerOptions o = Options();
    o.callNames = CallNames{"Flip", "Death"};
    StartServer(o);
    // The three lists differ in order, in length and by being empty. None of them may pass, since
    // a number would then mean different calls at the two ends.
    for (const CallNames& theirs : {CallNames{"Death", "Flip"}, CallNames{"Flip"}, CallNames{}}) {
        ClientOptions co = Client::Quiet();
        co.callNames = theirs;
        Client& c = NewClient(co);
        // Each pass must see its own refusal, not the one left by the pass before.
        serverEvents.clear();
        ASSERT_TRUE(c.net.Connect("127.0.0.1", server.Port(), "", {Value("1")}));
        ASSERT_TRUE(WaitUntil([&] { return c.Last<ConnectFailedEvent>() != nullptr; }));
        EXPECT_EQ(c.Last<ConnectFailedEvent>()->code, FailCode::VersionMismatch);
        EXPECT_NE(c.Last<ConnectFailedEvent>()->text.find("remote-call table"), std::string::npos)
            << c.Last<ConnectFailedEvent>()->text;
        EXPECT_EQ(ServerLast<LoginRequest>(), nullptr) << "the game never sees such a login";
        ASSERT_NE(ServerLast<LoginRefused>(), nullptr);
        EXPECT_EQ(ServerLast<LoginRefused>()->code, FailCode::VersionMismatch);
        EXPECT_EQ(c.Count<ConnectedEvent>(), 0);
    }
    // After three refusals a client with the matching list still gets in, so the refused ones have
    // not used up the server's places.
    ClientOptions same = Client::Quiet();
    same.callNames = CallNames{"Flip", "Death"};
    EXPECT_NE(LogIn(NewClient(same)), 0u);
}

TEST_F(Loopback, ACallNumberOutsideTheListIsALoggedDropOnBothEnds) {
    const CallNames names{"Flip"};
    ServerOptions o = Options();
    o.callNames = names;
    StartServer(o);
    std::vector<std::string> clientLog;
    ClientOptions co = Client::Quiet();
    co.callNames = names;
    co.log = [&](std::string_view line) { clientLog.emplace_back(line); };
    Client& c = NewClient(co);
    const PlayerId id = LogIn(c);

    // Client to server: number 2 (not in the list), then 0 and a huge one (not decodable at all).
    serverEvents.clear();
    // SendRaw puts the packet on the wire as it is, so the client's own list is not consulted. The
    // packet decodes correctly, and it is the lookup of number 2 in a list of one name that makes
    // it an UnknownCall.
    ASSERT_TRUE(c.net.SendRaw(kReliableChannel, EncodeCall(MsgType::Call, kSessionView, 2, "", {}), true));
    ASSERT_TRUE(WaitUntil([&] { return ServerLast<PeerDrop>() != nullptr; }));
    EXPECT_EQ(ServerLast<PeerDrop>()->kind, DropKind::UnknownCall);
    EXPECT_NE(ServerLast<PeerDrop>()->detail.find("call number 2"), std::string::npos);
    EXPECT_EQ(ServerLast<PeerCall>(), nullptr);
    serverEvents.clear();
    // An array of four: call code 2, view 1, method number 0 and no arguments. The decoder already
    // refuses number 0, hence Malformed here and UnknownCall above.
    ASSERT_TRUE(c.net.SendRaw(kReliableChannel, {0x94, 0x02, 0x01, 0x00, 0x90}, true));
    ASSERT_TRUE(WaitUntil([&] { return ServerLast<PeerDrop>() != nullptr; }));
    EXPECT_EQ(ServerLast<PeerDrop>()->kind, DropKind::Malformed);

    serverEvents.clear();
    ASSERT_TRUE(c.net.SendCall(kSessionView, "Flip", {}));
    ASSERT_TRUE(WaitUntil([&] { return ServerLast<PeerCall>() != nullptr; })) << "the connection still serves";
    EXPECT_EQ(server.PlayerCount(), 1u);
    (void)id;
}

// A server of another build, played by hand over the transport: it welcomes the client and sends
// a call by a number the client's list does not have, then one it has.
TEST(ClientCallNumbers, AnUnknownNumberFromTheServerIsLoggedAndDropped) {
    // Declared before the host, so it is still alive when the host is destroyed at the end of the
    // test.
    EnetLibrary library;
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    // With port 0 the system picks a free port, and ENet stores the real one in host->address,
    // where the client's Connect reads it.
    address.port = 0;
    // Room for one peer; the two zeros mean no bandwidth limit in either direction.
    ENetHost* host = enet_host_create(&address, 1, kChannelCount, 0, 0);
    ASSERT_NE(host, nullptr);
    std::vector<std::string> log;
    ClientOptions co = Client::Quiet();
    co.callNames = CallNames{"Flip"};
    co.log = [&](std::string_view line) { log.emplace_back(line); };
    Client c(co);
    ASSERT_TRUE(c.net.Connect("127.0.0.1", host->address.port, "", {Value("1")}));
    ENetPeer* peer = nullptr;
    // enet_peer_send only queues the packet and takes it over; the flush sends it at once instead
    // of at the next service call. peer must be set by then, which holds because ENet reports a
    // connection before any packet from it.
    const auto send = [&](const Packet& bytes) {
        enet_peer_send(peer, kReliableChannel, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(host);
    };
    bool welcomed = false;
    const auto until = Clock::now() + std::chrono::seconds(5);
    // Alternates between the two ends on one thread. The loop stops at the first call that reaches
    // the client, or after 5 s if none does.
    while (c.Count<CallReceivedEvent>() == 0 && Clock::now() < until) {
        ENetEvent ev;
        while (enet_host_service(host, &ev, 1) > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) peer = ev.peer;
            if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
            // A received packet belongs to the receiver and has to be destroyed. Its content is
            // not read: the first packet to arrive is taken to be the login.
            enet_packet_destroy(ev.packet);
            if (welcomed) continue;
            welcomed = true;  // the login: welcome, then the two calls
            send(Encode(ServerMessage(WelcomeMessage{5, 1000, kTickMs})));
            // The unlisted number goes first on purpose. The reliable channel keeps the order, so
            // when call 1 has arrived the client has already dealt with call 2, and the drop can
            // be checked without further waiting.
            send(EncodeCall(MsgType::ServerCall, kSessionView, 2, "", {Value(1)}));
            send(EncodeCall(MsgType::ServerCall, kSessionView, 1, "", {Value(2)}));
        }
        for (ClientEvent& e : c.net.Service()) c.events.push_back(std::move(e));
    }
    ASSERT_EQ(c.Count<CallReceivedEvent>(), 1);
    EXPECT_EQ(c.Last<CallReceivedEvent>()->method, "Flip");
    EXPECT_EQ(c.Last<CallReceivedEvent>()->args, Values{Value(2)});
    EXPECT_EQ(c.net.Stats().dropped, 1u);
    EXPECT_TRUE(c.net.IsConnected());
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("call number 2"), std::string::npos) << log.back();
    // Leaves without a farewell, since nobody services the host any more to answer one.
    c.net.Abandon();
    enet_host_destroy(host);
}


TEST_F(Loopback, PhaseGroupsGiveEveryClientOneBatchPerTickAChunkAtATime) {
    ServerOptions o = Options(/*maxPlayers=*/8);
    o.statePhases = 3;
    // One batch per chunk makes the chunking visible: four batches then need at least four steps.
    o.batchChunk = 1;
    StartServer(o);
    std::vector<Client*> group;
    for (int i = 0; i < 5; ++i) group.push_back(&NewClient());
    std::vector<PlayerId> ids;
    for (Client* c : group) ids.push_back(LogIn(*c));
    // Players are spread over the groups by id modulo the number of phases, so five consecutive
    // ids would land in all three groups.
    for (PlayerId id : ids) EXPECT_EQ(server.PhaseOf(id), id % 3);
    const ViewId v = server.CreateObject(ids[0], "F", "", {}, "f");
    for (PlayerId id : ids) server.Show(v, id);
    ASSERT_TRUE(WaitUntil([&] { return group.back()->Last<ObjectCreatedEvent>() != nullptr; }));

    // Services everything but the state steps until the server holds the owner's newest state.
    auto deliverState = [&](float value) {
        // Watches the server's own count of incoming states, so the wait needs no tick and nothing
        // is relayed yet. The events the clients return meanwhile are discarded, so do not wait
        // for one of them here.
        const std::uint64_t before = server.Counters().statesIn;
        ASSERT_TRUE(group[0]->net.SendState(v, {Value(value)}));
        const auto until = Clock::now() + std::chrono::seconds(3);
        while (server.Counters().statesIn == before && Clock::now() < until) {
            server.Poll(1, serverEvents);
            for (Client* c : clients) c->net.Service();
        }
        ASSERT_GT(server.Counters().statesIn, before);
    };
    auto countStates = [&] {
        // Runs a fixed number of rounds rather than waiting for the expected counts, so that a
        // surplus batch has time to show up as well.
        for (int i = 0; i < 20; ++i) {
            server.Poll(1, serverEvents);
            ServiceClients();
        }
        std::vector<int> n;
        for (Client* c : group) n.push_back(c->Count<StateReceivedEvent>());
        return n;
    };

    // A whole tick: each phase group once, so every other client gets exactly one batch.
    deliverState(0.5f);
    const std::uint64_t batchesBefore = server.Counters().batchesOut;
    server.Tick(serverEvents);
    // The owner gets no batch because the only object with new state is its own: five players,
    // four batches.
    EXPECT_EQ(server.Counters().batchesOut - batchesBefore, ids.size() - 1);
    EXPECT_EQ(countStates(), (std::vector<int>{0, 1, 1, 1, 1}));

    // Stepping: each Step() sends one chunk (here one batch) and leaves the rest due at once,
    // so the caller services the socket in between.
    deliverState(0.25f);
    const std::uint64_t stepBefore = server.Counters().batchesOut;
    const auto until = Clock::now() + std::chrono::seconds(3);
    // Four batches are wanted. The time limit only ends a run that would not get there.
    while (server.Counters().batchesOut - stepBefore < ids.size() - 1 && Clock::now() < until) {
        if (server.NowMs() < server.NextStepDueMs()) {
            server.Poll(1, serverEvents);
            continue;
        }
        const std::uint64_t before = server.Counters().batchesOut;
        server.Step(serverEvents);
        // Measured around a single Step, this shows the chunk size being kept; the total alone
        // would not reveal two batches sent at once.
        EXPECT_LE(server.Counters().batchesOut - before, 1u);
    }
    // The counts are totals, so the one batch from the whole tick is included.
    EXPECT_EQ(countStates(), (std::vector<int>{0, 2, 2, 2, 2}));
}

TEST_F(Loopback, AnIdleHostWakesOnlyForPhaseGroupsWithMembers) {
    ServerOptions o = Options();
    o.statePhases = 25;
    StartServer(o);
    EXPECT_EQ(server.NextStepDueMs(), std::numeric_limits<std::int64_t>::max()) << "nobody there: nothing due";
    Client& a = NewClient();
    LogIn(a);
    // One client is one phase group of 25: its step once a tick, and now and then the check for
    // slow clients; never a wake-up for the 24 empty groups.
    int wakeUps = 0;
    const std::int64_t start = server.NowMs();
    // Counts only the rounds in which a step was due. In the others the server polls and the
    // client is serviced directly, which keeps the connection going.
    while (server.NowMs() - start < 500) {
        if (server.NowMs() < server.NextStepDueMs()) {
            server.Poll(1, serverEvents);
            a.net.Service();
            continue;
        }
        ++wakeUps;
        server.Step(serverEvents);
    }
    EXPECT_GE(wakeUps, 3) << "the member's steps still run";
    // If each of the 24 empty groups woke the host just once, the count would already be past 14.
    EXPECT_LE(wakeUps, 14);
}

TEST_F(Loopback, InputCrossingARemovalIsIgnoredWithoutCountingAgainstTheClient) {
    StartServer();
    Client& a = NewClient();
    const PlayerId id = LogIn(a);
    const ViewId v = server.CreateObject(id, "F", "", {}, "f");
    server.Show(v, id);
    ASSERT_TRUE(WaitUntil([&] { return a.Last<ObjectCreatedEvent>() != nullptr; }));
    // The client still streams and calls while the removal is on its way.
    server.DestroyObject(v);
    // The client has not been serviced since the removal, so its own table still holds the object
    // and both sends pass its local checks.
    ASSERT_TRUE(a.net.SendState(v, {Value(1.0f)}));
    ASSERT_TRUE(a.net.SendCall(v, "Poke", {}));
    ASSERT_TRUE(WaitUntil([&] { return a.Last<ObjectDestroyedEvent>() != nullptr; }));
    // That nothing happens cannot be waited for, so twenty more rounds give the late input time to
    // arrive before the counters are read.
    for (int i = 0; i < 20; ++i) Pump();
    EXPECT_EQ(server.Counters().dropped, 0u);
    EXPECT_EQ(ServerLast<PeerCall>(), nullptr);
}

TEST_F(Loopback, HostileInputIsReportedAndTheServerKeepsServing) {
    StartServer();
    Client& bad = NewClient();
    Client& good = NewClient();
    const PlayerId idBad = LogIn(bad);
    const PlayerId idGood = LogIn(good);
    const ViewId goods = server.CreateObject(idGood, "F", "", {}, "f");
    server.Show(goods, idBad);
    server.Show(goods, idGood);
    // Never shown to anyone, so a call to it from the other player must count as NotVisible, while
    // an id that does not exist at all counts as UnknownView.
    const ViewId hidden = server.CreateObject(idGood, "F", "", {}, "f");
    ASSERT_TRUE(WaitUntil([&] { return bad.net.Object(goods) != nullptr; }));
    serverEvents.clear();

    struct Attack {
        std::vector<std::uint8_t> bytes;
        std::uint8_t channel;
        DropKind expected;
    };
    // The first row starts with 0xde, a MessagePack map header where an array is expected. The
    // others are well-formed messages that the server has to judge by its own state: who owns or
    // sees an object, whether the login is over, and which ticks can be acknowledged.
    const std::vector<Attack> attacks = {
        {{0xde, 0xad, 0xbe, 0xef}, kReliableChannel, DropKind::Malformed},
        {Encode(ClientMessage(StateMessage{goods, 0, {Value(1.0f)}, {}})), kStateChannel, DropKind::NotOwner},
        {Encode(ClientMessage(CallMessage{hidden, "X", {}})), kReliableChannel, DropKind::NotVisible},
        {Encode(ClientMessage(CallMessage{9999, "X", {}})), kReliableChannel, DropKind::UnknownView},
        {Encode(ClientMessage(LoginMessage{"", {}})), kReliableChannel, DropKind::Unexpected},
        {Encode(ClientMessage(AckMessage{123456})), kStateChannel, DropKind::BadAck},
    };
    for (const Attack& a : attacks) {
        serverEvents.clear();
        // SendRaw is needed because the normal send functions refuse such input before it leaves
        // the client. Packets on the reliable channel are sent reliably, those on the state
        // channel are not.
        ASSERT_TRUE(bad.net.SendRaw(a.channel, a.bytes, a.channel == kReliableChannel));
        ASSERT_TRUE(WaitUntil([&] { return ServerLast<PeerDrop>() != nullptr; }));
        EXPECT_EQ(ServerLast<PeerDrop>()->kind, a.expected) << ServerLast<PeerDrop>()->detail;
        EXPECT_EQ(ServerLast<PeerDrop>()->player, idBad);
    }
    // One drop per packet: none is counted twice and none goes uncounted.
    EXPECT_EQ(server.Counters().dropped, attacks.size());

    // The other client is served as before.
    ASSERT_TRUE(good.net.SendState(goods, {Value(0.5f)}));
    // The receiver is the client whose packets were dropped, so this also shows that the drops did
    // not cost it the connection.
    ASSERT_TRUE(WaitUntil([&] { return bad.Last<StateReceivedEvent>() != nullptr; }));
    EXPECT_EQ(bad.Last<StateReceivedEvent>()->values, Values{Value(0.5f)});
}

TEST_F(Loopback, StreamingClientsCarryAcknowledgementsInStatesAndRepeatStandingStatesRarely) {
    StartServer();
    Client& a = NewClient();
    Client& b = NewClient();
    const PlayerId ida = LogIn(a);
    const PlayerId idb = LogIn(b);
    const ViewId va = server.CreateObject(ida, "F", "", {}, "f");
    const ViewId vb = server.CreateObject(idb, "F", "", {}, "f");
    for (ViewId v : {va, vb})
        for (PlayerId p : {ida, idb}) server.Show(v, p);
    ASSERT_TRUE(WaitUntil([&] { return a.net.Object(vb) && b.net.Object(va); }));
    float xa = 0, xb = 0;
    // Streams for at least `ms` and until `enough` holds (a loaded machine that holds this
    // thread up only makes it longer); the time it took, in ms. The bounds below follow it.
    auto streamFor = [&](int ms, bool aMoves, const std::function<bool()>& enough) {
        const auto from = Clock::now();
        const auto atLeast = from + std::chrono::milliseconds(ms), atMost = from + std::chrono::seconds(20);
        while (Clock::now() < atMost && (Clock::now() < atLeast || !enough())) {
            if (aMoves) xa += 1;
            xb += 1;
            a.net.SendState(va, {Value(xa)});
            b.net.SendState(vb, {Value(xb)});
            Pump();
        }
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from).count();
    };
    streamFor(800, true, [] { return true; });  // past the first quick clock pings
    // Counters run from the start of the connection, so each phase is measured as the difference
    // from a snapshot.
    const ClientStats before = a.net.Stats();
    const auto movedMs = streamFor(1000, true, [&] {
        const ClientStats now = a.net.Stats();
        return now.batchesIn - before.batchesIn >= 12 && now.statesOut - before.statesOut >= 12;
    });
    // What is left after taking statesOut from messagesOut is pings and separate acknowledgements.
    // A phase of 1000 ms allows 3 of them, one of 4500 ms allows 3 + 2 = 5.
    const ClientStats moving = a.net.Stats();
    EXPECT_GE(moving.batchesIn - before.batchesIn, 12u);
    EXPECT_GE(moving.statesOut - before.statesOut, 12u);
    // Besides states, at most a clock ping or two (they go every 2 s): the acknowledgements rode
    // on the states.
    EXPECT_LE((moving.messagesOut - before.messagesOut) - (moving.statesOut - before.statesOut),
              3u + static_cast<std::uint64_t>(movedMs / 2000));

    // Now a repeats the same value while b keeps changing, so batches still reach a and still need
    // acknowledging.
    const auto stoodMs = streamFor(1500, false, [&] { return a.net.Stats().batchesIn - moving.batchesIn >= 20; });
    const ClientStats standing = a.net.Stats();
    // Once again at the normal rate, then every half second.
    EXPECT_LE(standing.statesOut - moving.statesOut, 3u + static_cast<std::uint64_t>(stoodMs / 500));
    EXPECT_GE(standing.batchesIn - moving.batchesIn, 20u) << "the other client still moves";
    ASSERT_NE(b.Last<StateReceivedEvent>(), nullptr);
    // xa has not changed during the last phase, so the newest state at b has to match it exactly.
    EXPECT_EQ(b.Last<StateReceivedEvent>()->values, Values{Value(xa)}) << "the standing state arrived";
}

TEST_F(Loopback, SlotStatesAreCheckedAgainstTheLayoutAndRelayed) {
    StartServer();
    Client& a = NewClient();
    Client& b = NewClient();
    const PlayerId ida = LogIn(a);
    const PlayerId idb = LogIn(b);
    // In slot form a vector takes three slots and a float one, so the layout vf needs exactly
    // four.
    const ViewId v = server.CreateObject(ida, "F", "", {}, "vf");
    server.Show(v, ida);
    server.Show(v, idb);
    ASSERT_TRUE(WaitUntil([&] { return a.net.Object(v) && b.net.Object(v); }));
    // Each row decodes without error and breaks one rule of the layout, so the server must answer
    // BadState rather than Malformed.
    const std::vector<Values> refused = {
        {Value(1), Value(2), Value(0.5f)},                                 // a slot short
        {Value(1.5f), Value(2), Value(3), Value(0.5f)},                    // a float for a vector component
        {Value(1), Value(2), Value(3), Value("x")},                        // a string for the float
        {Value(1), Value(2), Value(kVecQuantumLimit + 1), Value(0.5f)},  // beyond the quantum limit
    };
    for (const Values& slots : refused) {
        serverEvents.clear();
        // Sent raw on the state channel so that the slots reach the server as written, without the
        // client fitting them to the layout.
        ASSERT_TRUE(a.net.SendRaw(kStateChannel, Encode(ClientMessage(SlotStateMessage{v, 0, slots, std::nullopt})),
                                  false));
        ASSERT_TRUE(WaitUntil([&] { return ServerLast<PeerDrop>() != nullptr; }));
        EXPECT_EQ(ServerLast<PeerDrop>()->kind, DropKind::BadState) << ServerLast<PeerDrop>()->detail;
    }
    // A whole int for the float slot is widened, as in the value form.
    ASSERT_TRUE(a.net.SendRaw(
        kStateChannel, Encode(ClientMessage(SlotStateMessage{v, 0, {Value(150), Value(-20), Value(0), Value(1)}, std::nullopt})),
        false));
    ASSERT_TRUE(WaitUntil([&] { return b.Last<StateReceivedEvent>() != nullptr; }));
    // Vector slots count hundredths: 150 becomes 1.5 and -20 becomes -0.2. The receiver gets
    // ordinary values and cannot tell that slots were sent.
    EXPECT_EQ(b.Last<StateReceivedEvent>()->values, (Values{Value(Vec3{1.5f, -0.2f, 0}), Value(1.0f)}));
}

TEST_F(Loopback, FloodOfStatesIsCutAtTheRateLimit) {
    StartServer();
    Client& a = NewClient();
    const PlayerId id = LogIn(a);
    const ViewId v = server.CreateObject(id, "F", "", {}, "f");
    server.Show(v, id);
    ASSERT_TRUE(WaitUntil([&] { return a.net.Object(v) != nullptr; }));
    serverEvents.clear();
    const std::uint64_t before = server.Counters().statesIn;
    // Sent reliably, although states normally are not, so that none is lost on the way and the
    // wait below can rely on all 300 being accounted for.
    for (int i = 0; i < 300; ++i)
        a.net.SendRaw(kStateChannel, Encode(ClientMessage(StateMessage{v, 0, {Value(float(i))}, {}})), true);
    // A state ends up either in statesIn or in dropped, so the sum shows when the whole burst has
    // been handled.
    ASSERT_TRUE(
        WaitUntil([&] { return server.Counters().statesIn + server.Counters().dropped >= before + 300; }));
    int floods = 0;
    for (const ServerEvent& e : serverEvents)
        if (auto* d = std::get_if<PeerDrop>(&e); d && d->kind == DropKind::Flood) ++floods;
    // The two bounds match: if at most 100 of the 300 get through, at least 200 must be reported
    // as Flood.
    EXPECT_GE(floods, 200);
    EXPECT_LE(server.Counters().statesIn - before, 100u);
}

// reason is the coarse outcome and code the exact one. Being kicked and a server shutdown share a
// reason and differ only in code, while a redirect has a reason of its own.
struct Ending {
    const char* name;
    DisconnectCode code;
    DisconnectReason reason;
};

void PrintTo(const Ending& c, std::ostream* os) {
    *os << c.name;
}

class ServerEnds : public Loopback, public ::testing::WithParamInterface<Ending> {};

TEST_P(ServerEnds, TheClientLearnsReasonAndCode) {
    StartServer();
    Client& c = NewClient();
    const PlayerId id = LogIn(c);
    server.Disconnect(id, GetParam().code);
    ASSERT_TRUE(WaitUntil([&] { return c.Last<DisconnectedEvent>() != nullptr; }));
    EXPECT_EQ(c.Last<DisconnectedEvent>()->reason, GetParam().reason);
    EXPECT_EQ(c.Last<DisconnectedEvent>()->code, GetParam().code);
    // The server reports the departure to its own side too, even though it started it; byServer
    // tells this case from a client that left.
    ASSERT_TRUE(WaitUntil([&] { return ServerLast<PeerLeft>() != nullptr; }));
    EXPECT_TRUE(ServerLast<PeerLeft>()->byServer);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ServerEnds,
    ::testing::Values(Ending{"Kicked", DisconnectCode::Kicked, DisconnectReason::Disconnected},
                      Ending{"Shutdown", DisconnectCode::ServerShutdown, DisconnectReason::Disconnected},
                      Ending{"Redirect", DisconnectCode::Redirect, DisconnectReason::Redirecting}),
    [](const ::testing::TestParamInfo<Ending>& info) { return info.param.name; });

TEST_F(Loopback, ClientLeavingPolitelyOrVanishingIsNoticed) {
    ServerOptions o = Options();
    o.peerTimeoutMs = 1000;  // short, to see the vanished client lost soon
    StartServer(o);
    Client& polite = NewClient();
    Client& vanishing = NewClient();
    const PlayerId p1 = LogIn(polite);
    const PlayerId p2 = LogIn(vanishing);
    // Removes the login events, so the next PeerLeft belongs to the polite client.
    serverEvents.clear();
    polite.net.Disconnect();
    ASSERT_TRUE(WaitUntil([&] { return polite.Last<DisconnectedEvent>() != nullptr; }));
    EXPECT_EQ(polite.Last<DisconnectedEvent>()->reason, DisconnectReason::Disconnected);
    ASSERT_TRUE(WaitUntil([&] { return ServerLast<PeerLeft>() != nullptr; }));
    EXPECT_EQ(ServerLast<PeerLeft>()->player, p1);
    EXPECT_FALSE(ServerLast<PeerLeft>()->byServer);

    // Without this the first client's PeerLeft would end the wait below at once.
    serverEvents.clear();
    vanishing.net.Abandon();
    // Abandon sends no goodbye, so the server notices only when its peer time-out expires. That
    // takes longer than an ordinary exchange, hence the longer limit.
    ASSERT_TRUE(WaitUntil([&] { return ServerLast<PeerLeft>() != nullptr; }, 8000));
    EXPECT_EQ(ServerLast<PeerLeft>()->player, p2);
    EXPECT_EQ(server.PlayerCount(), 0u);
}

TEST_F(Loopback, NetworkTimeFollowsTheServerClock) {
    StartServer();
    Client& c = NewClient();
    LogIn(c);
    // The condition is never true, so this simply pumps both ends for 700 ms, and the false result
    // is expected.
    WaitUntil([] { return false; }, 700);  // let the first pings come back
    // NowMs counts milliseconds and NetworkTime seconds, hence the division; the tolerance is 30
    // ms.
    EXPECT_NEAR(c.net.NetworkTime(), server.NowMs() / 1000.0, 0.03);
}

}  // namespace
}  // namespace engine::net

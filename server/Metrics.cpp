/*
 * Turns a counter snapshot into text, as name-value lines or as one line of key=value fields, and
 * serves published text over HTTP from a separate thread. Rendering reads only its argument, and
 * the endpoint never touches live counters, only the finished string given to Publish. That string
 * is shared with the HTTP side under a mutex. Start binds the port before launching the thread,
 * and Stop ends and joins it.
 */
#include "Metrics.hpp"

#include <httplib.h>

#include <thread>

namespace arena::server {
namespace {
void Line(std::string& out, const char* name, std::uint64_t value) {
    out += name;
    out += ' ';
    out += std::to_string(value);
    out += '\n';
}
}  // namespace

std::string RenderMetrics(const MetricsSnapshot& m) {
    std::string out;
    Line(out, "arena_players", m.players);
    Line(out, "arena_rooms", m.rooms);
    Line(out, "arena_objects", m.objects);
    Line(out, "arena_uptime_seconds", m.uptimeSeconds);
    Line(out, "arena_connections_total", m.net.connections);
    Line(out, "arena_logins_total", m.net.logins);
    Line(out, "arena_login_refusals_total", m.net.refusals);
    Line(out, "arena_messages_in_total", m.net.messagesIn);
    Line(out, "arena_messages_out_total", m.net.messagesOut);
    Line(out, "arena_bytes_in_total", m.net.bytesIn);
    Line(out, "arena_bytes_out_total", m.net.bytesOut);
    Line(out, "arena_state_messages_in_total", m.net.statesIn);
    Line(out, "arena_state_batches_out_total", m.net.batchesOut);
    Line(out, "arena_state_batch_bytes_out_total", m.net.batchBytesOut);
    // Sums three causes: 5 transport drops, 2 rejected calls and 1 rate-limited call give 8. The
    // parts also have lines of their own, so adding those to this total counts them twice.
    Line(out, "arena_dropped_inputs_total", m.net.dropped + m.game.rejectedCalls + m.game.rateLimited);
    Line(out, "arena_dropped_transport_total", m.net.dropped);
    Line(out, "arena_rejected_calls_total", m.game.rejectedCalls);
    Line(out, "arena_states_bounded_total", m.game.statesBounded);
    Line(out, "arena_rate_limited_total", m.game.rateLimited);
    Line(out, "arena_kicked_total", m.game.kicked);
    Line(out, "arena_rooms_created_total", m.game.roomsCreated);
    Line(out, "arena_rooms_closed_total", m.game.roomsClosed);
    Line(out, "arena_fighters_spawned_total", m.game.fightersSpawned);
    Line(out, "arena_kills_total", m.game.kills);
    Line(out, "arena_chat_lines_total", m.game.chatLines);
    Line(out, "arena_gadgets_spawned_total", m.game.gadgetsSpawned);
    Line(out, "arena_gadgets_taken_total", m.game.gadgetsTaken);
    return out;
}

std::string RenderStatsFields(const MetricsSnapshot& m) {
    return "players=" + std::to_string(m.players) + " rooms=" + std::to_string(m.rooms) +
           " messages_in=" + std::to_string(m.net.messagesIn) +
           " messages_out=" + std::to_string(m.net.messagesOut) +
           " bytes_in=" + std::to_string(m.net.bytesIn) + " bytes_out=" + std::to_string(m.net.bytesOut) +
           " dropped_inputs=" + std::to_string(m.net.dropped + m.game.rejectedCalls + m.game.rateLimited) +
           " kicked=" + std::to_string(m.game.kicked);
}

// The mutex guards text alone.
struct MetricsEndpoint::Impl {
    httplib::Server server;
    std::thread thread;
    std::mutex mutex;
    std::string text;
};

MetricsEndpoint::MetricsEndpoint() : impl_(std::make_unique<Impl>()) {}

// Destroying a joinable std::thread terminates the process, so the join has to happen before impl_
// is released.
MetricsEndpoint::~MetricsEndpoint() {
    Stop();
}

bool MetricsEndpoint::Start(const std::string& address, std::uint16_t port, std::string& error) {
    Impl& d = *impl_;
    d.server.set_read_timeout(2, 0);
    d.server.set_write_timeout(2, 0);
    d.server.set_payload_max_length(1024);
    // With one worker, connections are handled in turn, which is why the two-second read and write
    // timeouts above matter.
    d.server.new_task_queue = [] { return new httplib::ThreadPool(1); };
    d.server.Get("/metrics", [&d](const httplib::Request&, httplib::Response& res) {
        std::string body;
        {
            // Copying under the lock keeps it from being held while the response is sent, so
            // Publish waits for a string copy at most.
            std::lock_guard lock(d.mutex);
            body = d.text;
        }
        res.set_content(body, "text/plain; version=0.0.4");
    });
    // Binding on the caller's thread lets a failure be returned with its reason.
    if (!d.server.bind_to_port(address.c_str(), port)) {
        error = "cannot open the metrics endpoint on " + address + ":" + std::to_string(port);
        return false;
    }
    d.thread = std::thread([&d] { d.server.listen_after_bind(); });
    return true;
}

// Until the first call the endpoint serves an empty body.
void MetricsEndpoint::Publish(std::string text) {
    std::lock_guard lock(impl_->mutex);
    impl_->text = std::move(text);
}

void MetricsEndpoint::Stop() {
    Impl& d = *impl_;
    // Not joinable means never started, failed to bind or already stopped, so repeated calls do
    // nothing.
    if (!d.thread.joinable()) return;
    d.server.stop();
    d.thread.join();
}

}  // namespace arena::server

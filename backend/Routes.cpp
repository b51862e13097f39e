/*
 * Maps fixed method and path pairs to calls on Api, as one constant table that dispatch and error
 * shaping share. Handlers for GET addresses ignore the form, while those for POST pass it on.
 */
#include "Routes.hpp"

#include <vector>

namespace arena::backend {

namespace signin = engine::signin;

const std::vector<Route>& Routes() {
    // Built once, on the first call, and constant afterwards, so references and pointers into it
    // stay valid until the program ends. The string views point at literals, which live as long.
    static const std::vector<Route> routes = {
        {"GET", "/version", ReplyKind::kText,
         [](Api& api, const signin::Form&) { return api.LoaderVersion(); }},
        {"GET", "/version/number", ReplyKind::kText,
         [](Api& api, const signin::Form&) { return api.LoginVersion(); }},
        {"POST", "/account/login", ReplyKind::kLogin,
         [](Api& api, const signin::Form& f) { return api.Login(f); }},
        {"POST", "/account/register", ReplyKind::kMessage,
         [](Api& api, const signin::Form& f) { return api.Register(f); }},
        {"POST", "/account/nickname", ReplyKind::kMessage,
         [](Api& api, const signin::Form& f) { return api.ChangeNickname(f); }},
        {"POST", "/rewards/daily", ReplyKind::kMessage,
         [](Api& api, const signin::Form& f) { return api.DailyReward(f); }},
        {"POST", "/rewards/code", ReplyKind::kReward,
         [](Api& api, const signin::Form& f) { return api.RedeemCode(f); }},
        {"POST", "/ranking/list", ReplyKind::kRanking,
         [](Api& api, const signin::Form& f) { return api.RankingList(f); }},
        {"POST", "/ranking/score", ReplyKind::kMessage,
         [](Api& api, const signin::Form& f) { return api.ScoreUpload(f); }},
        {"POST", "/Others/abandonarCla.php", ReplyKind::kMessage,
         [](Api& api, const signin::Form& f) { return api.LeaveClan(f); }},
        {"POST", "/servers/beat", ReplyKind::kMessage,
         [](Api& api, const signin::Form& f) { return api.ServerBeat(f); }},
        {"GET", "/servers", ReplyKind::kList, [](Api& api, const signin::Form&) { return api.ServerList(); }},
        {"GET", "/health", ReplyKind::kText, [](Api&, const signin::Form&) { return TextReply("ok"); }},
    };
    return routes;
}

// Compares the path exactly and leaves the method to the caller: a POST to "/servers" still finds
// the GET route, and with it ReplyKind::kList, while "/servers/" finds nothing.
const Route* FindRoute(std::string_view path) {
    for (const auto& route : Routes()) {
        if (route.path == path) return &route;
    }
    return nullptr;
}

}  // namespace arena::backend

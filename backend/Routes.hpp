#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "Api.hpp"
#include "Replies.hpp"

namespace arena::backend {

/// One operation at one address.
struct Route {
    std::string_view method;                                          ///< "GET" or "POST"
    std::string_view path;                                            ///< exact path
    ReplyKind kind;                                                   ///< reply shape, also of its errors
    std::function<Reply(Api&, const engine::signin::Form&)> handler;  ///< the operation
};

/// Every operation the backend serves, with its address.
const std::vector<Route>& Routes();

/// The route at a path (any method), or null; used to shape errors raised before routing.
const Route* FindRoute(std::string_view path);

}  // namespace arena::backend

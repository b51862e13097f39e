#pragma once
// The base of requesters that fill an authored form, post it and handle the reply themselves.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "web/PHPForm.hpp"

namespace arena {

class PHPInterpreter;

/// A requester with its runner, its authored form and its address.
class BaseGlobalPHP : public engine::Component {
public:
    /// The request runner.
    PHPInterpreter* _interpreter = nullptr;
    /// The authored form.
    PHPForm Form;
    /// The authored address.
    std::string Url;

    /// Fills the form from `arg` and remembers `onFinish`.
    virtual void Configure(std::function<void()> onFinish, const std::vector<std::string>& arg) = 0;
    /// Posts the form.
    virtual void Request() = 0;
    /// Handles a non-empty reply.
    virtual void OnRequestSucess(const std::string& result) = 0;
};

}  // namespace arena

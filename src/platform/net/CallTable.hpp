#pragma once
// Remote-call dispatch by method name, with the arity and types checked before the handler runs.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/net/Value.hpp"

namespace engine::net {

/// One expected argument: its kind and, for strings and bytes, the most bytes it may have.
struct ArgSpec {
    ValueType type;           ///< expected kind
    std::size_t maxSize = 0;  ///< strings and bytes: byte limit (0: no limit beyond the decoder's)
};

/// The argument list a method accepts.
class Signature {
public:
    /// A method without arguments.
    Signature() = default;
    /// A method with these arguments.
    Signature(std::initializer_list<ArgSpec> args) : args_(args) {}
    /// A signature from type letters ("sif": string, int, float); unknown letters are skipped.
    static Signature FromLetters(std::string_view letters, std::size_t maxStringBytes = 0);

    /// Empty when args fit; otherwise a short English reason.
    std::string Check(const Values& args) const;
    /// Number of arguments.
    std::size_t Arity() const { return args_.size(); }
    /// The expected arguments.
    const std::vector<ArgSpec>& Args() const { return args_; }

private:
    std::vector<ArgSpec> args_;
};

/// Outcome of a dispatch.
enum class DispatchResult { Handled, UnknownMethod, BadArguments };

/// Handlers by method name; a handler runs only when the arguments fit its signature.
/// Ctx is whatever the caller passes along (for example the sending player on a server).
template <class... Ctx>
class CallTable {
public:
    /// What a handler receives: the context, then the checked arguments.
    using Handler = std::function<void(Ctx..., const Values&)>;

    /// Registers (or replaces) the handler of a method.
    void On(std::string method, Signature signature, Handler handler) {
        entries_[std::move(method)] = Entry{std::move(signature), std::move(handler)};
    }
    /// True when a handler is registered under the name.
    bool Has(std::string_view method) const { return entries_.find(std::string(method)) != entries_.end(); }
    /// The signature registered under the name, or null.
    const Signature* Find(std::string_view method) const {
        auto it = entries_.find(std::string(method));
        return it == entries_.end() ? nullptr : &it->second.signature;
    }
    /// Checks the arguments and runs the handler; on refusal, why says what was wrong.
    DispatchResult Dispatch(std::string_view method, const Values& args, Ctx... ctx,
                            std::string* why = nullptr) const {
        auto it = entries_.find(std::string(method));
        if (it == entries_.end()) {
            if (why) *why = "unknown method";
            return DispatchResult::UnknownMethod;
        }
        std::string error = it->second.signature.Check(args);
        if (!error.empty()) {
            if (why) *why = std::move(error);
            return DispatchResult::BadArguments;
        }
        it->second.handler(ctx..., args);
        return DispatchResult::Handled;
    }

private:
    struct Entry {
        Signature signature;
        Handler handler;
    };
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace engine::net

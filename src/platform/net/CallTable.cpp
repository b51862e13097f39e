/*
 * Builds argument signatures from type letters and tests call arguments against them, stopping at
 * the first mismatch; an empty result lets the dispatcher run the handler.
 */
#include "platform/net/CallTable.hpp"

namespace engine::net {

Signature Signature::FromLetters(std::string_view letters, std::size_t maxStringBytes) {
    Signature s;
    for (char c : letters) {
        ValueType t;
        if (!TypeFromLetter(c, t)) continue;
        // The byte limit goes only to strings and bytes. Other types get 0, which makes Check skip
        // the size step, where AsBytes() would be called on them.
        const bool sized = t == ValueType::String || t == ValueType::Bytes;
        s.args_.push_back(ArgSpec{t, sized ? maxStringBytes : 0});
    }
    return s;
}

std::string Signature::Check(const Values& args) const {
    if (args.size() != args_.size())
        return "expected " + std::to_string(args_.size()) + " arguments, got " + std::to_string(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        const ArgSpec& spec = args_[i];
        const Value& v = args[i];
        // Common packers write integral floats as integers, so an int stands in for a float.
        const bool widened = spec.type == ValueType::Float && v.Is(ValueType::Int);
        // An int passed for a float is accepted but not converted, so the handler still receives a
        // value of type Int.
        if (!v.Is(spec.type) && !widened)
            return "argument " + std::to_string(i + 1) + " should be " + std::string(TypeName(spec.type)) +
                   ", is " + std::string(TypeName(v.Type()));
        if (spec.maxSize > 0) {
            const std::size_t size =
                spec.type == ValueType::String ? v.AsString().size() : v.AsBytes().size();
            if (size > spec.maxSize)
                return "argument " + std::to_string(i + 1) + " has " + std::to_string(size) +
                       " bytes, at most " + std::to_string(spec.maxSize) + " allowed";
        }
    }
    return {};
}

}  // namespace engine::net

/*
 * Joins the configured bundle strings in list order, giving an empty string without data.
 */
#include "core/ConfiguracaoLua.hpp"

namespace arena {

std::string ConfiguracaoLua::GetGameBundle() const {
    std::string out;
    if (data)
        for (const auto& s : data->gameBundle) out += s;
    return out;
}

}  // namespace arena

#pragma once
// The game's scene list: names and build indices. The session expects the arena at index 3 and
// returns to index 1 (registration, which logs in again) after losing the connection in a match.
#include "network/NetworkNames.hpp"

namespace arena::scenelist {

/// The loader: version check.
inline constexpr const char* kLoader = "Loader";
inline constexpr int kLoaderIndex = 0;
/// Registration: sign-in, login or registration.
inline constexpr const char* kCadastro = "Cadastro";
inline constexpr int kCadastroIndex = 1;
/// The menus.
inline constexpr const char* kGame = scenes::kGame;
inline constexpr int kGameIndex = 2;
/// The arena of an online match.
inline constexpr const char* kMultiplayer = scenes::kMultiplayer;
inline constexpr int kMultiplayerIndex = 3;
/// The store.
inline constexpr const char* kLoja = scenes::kLoja;
inline constexpr int kLojaIndex = 4;
/// The offline practice arena.
inline constexpr const char* kPractice = "Practice";
inline constexpr int kPracticeIndex = 5;

/// The dressing editor of the customised fighter.
inline constexpr const char* kCustomizacao = "Customizacao";
inline constexpr int kCustomizacaoIndex = 6;
static_assert(kCadastroIndex == scenes::kAfterConnectionLossIndex, "a lost match connection returns to registration");

}  // namespace arena::scenelist

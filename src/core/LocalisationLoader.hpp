#pragma once
// The authored localisation tables (data/localisation.json): per scene, its labels and its messages,
// each with one text per language.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/json/Json.hpp"

namespace arena {

/// One localised text: a reference for the author and one text per language (indexed by `Idioma`).
struct LocalisedText {
    std::string ref;
    std::vector<std::string> texts;
};

/// The localisation of one scene: the labels its controls show and the messages code looks up by index.
struct SceneLocalisation {
    std::vector<LocalisedText> labels;
    std::vector<LocalisedText> feedback;
};

/// Everything data/localisation.json holds.
struct LocalisationData {
    /// The languages' own names, indexed by `Idioma`.
    std::vector<std::string> languages;
    /// Scene name ("Game", "Loja", "Multiplayer", ...) to its tables.
    std::map<std::string, SceneLocalisation> scenes;
    /// The interface's own fixed texts (buttons, titles, hints) by their English text, each with
    /// one text per language: the file's "texts" list, then the scenes' labels; a label showing
    /// one of them follows the language.
    std::map<std::string, std::vector<std::string>> texts;
    /// The file's "texts" list alone: the dialog messages the game translates (a dialog's other
    /// texts stay as written).
    std::map<std::string, std::vector<std::string>> messages;

    /// `english` in `idioma` from `texts` (itself when the table has no entry).
    const std::string& Text(const std::string& english, int idioma) const;
    /// `english` in `idioma` from `messages` (itself when the list has no entry).
    const std::string& Message(const std::string& english, int idioma) const;

    /// The tables of a scene, or null when the file has none for it.
    const SceneLocalisation* Scene(const std::string& sceneName) const;
};

/// Name of the localisation file inside the data folder.
inline constexpr const char* kLocalisationFile = "localisation.json";

/// Validates and reads a parsed localisation document; throws engine::DataError naming `fileName`,
/// the JSON path and what was expected.
LocalisationData ParseLocalisation(const engine::Json& document, const std::string& fileName);
/// Loads `dataDir`/localisation.json; throws engine::DataError when it is missing or invalid.
LocalisationData LoadLocalisation(const std::filesystem::path& dataDir);

}  // namespace arena
